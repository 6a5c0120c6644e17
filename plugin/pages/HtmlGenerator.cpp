/*
 * Defines the virtual destructor, the interface's one member with a body.
 */
#include "pages/HtmlGenerator.h"

IHTMLGenerator::~IHTMLGenerator() = default;
