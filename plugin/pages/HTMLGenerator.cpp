/*
 * Gives the interface's virtual destructor its single definition, which derived destructors call.
 */
#include "pages/HTMLGenerator.h"

IHTMLGenerator::~IHTMLGenerator() = default;
