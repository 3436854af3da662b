#pragma once
// The few texts that code shows to the user, looked up by key in a language table. Romanian is the
// current table from first use on; English has the same keys.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KivUtils::Interface {

class ILanguageTable {
 public:
  virtual ~ILanguageTable() = default;
  // The text stored under token; "" (with the warning "Invalid language label!") for an unknown one.
  virtual std::string getText(const std::string& token) = 0;
};

// A table filled from its rows when it is made.
class LanguageTableBase : public ILanguageTable {
 public:
  std::string getText(const std::string& token) override;
  const std::map<std::string, std::string>& texts() const { return texts_; }

 protected:
  std::map<std::string, std::string> texts_;
};

class RomanianLanguageProvider : public LanguageTableBase {
 public:
  RomanianLanguageProvider();
};

class EnglishLanguageProvider : public LanguageTableBase {
 public:
  EnglishLanguageProvider();
};

class LanguageProvider {
 public:
  // The table every reader uses; a Romanian table made on first use.
  static ILanguageTable& currentLanguage();
  static void setCurrentLanguage(std::shared_ptr<ILanguageTable> table);
  // Every key both tables hold, in table order.
  static const std::vector<std::string>& Keys();
};

}  // namespace KivUtils::Interface
