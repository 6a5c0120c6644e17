// The fixture of the template generator tests: a style written into a temporary style root,
// and a generator run over a gallery of names.
#ifndef VITRINE_TESTS_UNIT_PAGES_TEMPLATE_FIXTURE_H
#define VITRINE_TESTS_UNIT_PAGES_TEMPLATE_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PagesFixture.h"
#include "pages/SimpleTemplateHtmlGenerator.h"

namespace pages_test {

class TemplateTest : public PagesTest {
 protected:
  // Writes the style "t" (file name to bytes) and makes it the chosen style.
  void UseStyle(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) testHost.Temp().Write("styles/t/" + name, bytes);
    testHost.SetStyleRoot(testHost.Temp().Native("styles"));
    CopyText(settings->styleName, "t");
  }
  // A style with the four required templates.
  void UseStyle(const std::string& index, const std::string& subPage, const std::string& thumbnail,
                const std::string& caption) {
    UseStyle({{"IndexPage.htm", index},
              {"SubPage.htm", subPage},
              {"Thumbnail.htm", thumbnail},
              {"Caption.htm", caption}});
  }

  // A new generator initialised over names (ANSI) and infos (none, or one entry per name).
  int16_t InitGenerator(const std::vector<std::string>& names,
                        const std::vector<const char*>& infos = {}) {
    const int perPage = settings->rows * settings->columns;
    const int pageCount = static_cast<int>((names.size() + perPage - 1) / perPage);
    grid = std::make_unique<NameGrid>(names, settings->columns);
    infoSlots.assign(static_cast<size_t>(grid->gridRows) * settings->columns, nullptr);
    for (size_t i = 0; i < infos.size(); ++i) infoSlots[i] = const_cast<char*>(infos[i]);
    generator = std::make_unique<CSimpleTemplateHTMLGenerator>();
    return generator->Init(static_cast<int16_t>(settings->columns), grid->gridRows, pageCount,
                           static_cast<int32_t>(names.size()), grid->Slots(),
                           infos.empty() ? nullptr : infoSlots.data());
  }
  // InitGenerator, then Generate with the gallery's images folder.
  int16_t Build(const std::vector<std::string>& names, const std::vector<const char*>& infos = {}) {
    const int16_t result = InitGenerator(names, infos);
    if (result != 0) return result;
    fs::create_directories(Native(gallery + "images/"));
    generator->SetImagesFolder((gallery + "images/").c_str());
    if (generatorSizes != nullptr) generator->SetOutputSizes(generatorSizes);
    return generator->Generate();
  }

  // Names "i0", "i1", ... .
  static std::vector<std::string> Names(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(std::string("i").append(std::to_string(i)));
    return names;
  }

  std::unique_ptr<NameGrid> grid;
  std::vector<char*> infoSlots;
  std::unique_ptr<CSimpleTemplateHTMLGenerator> generator;
  const OutputSizeTable* generatorSizes = nullptr;  // the outputs' sizes Build hands on, if any
};

}  // namespace pages_test

#endif  // VITRINE_TESTS_UNIT_PAGES_TEMPLATE_FIXTURE_H
