#include "facilities/os.h"

#include <glib.h>

#include "bridge/os_facts.h"
#include "bridge/page_scripts.h"

namespace vaskel {
namespace {

// The user's preferred language as a BCP-47 tag, or null when none is set ("C").
nlohmann::json locale() {
  const char* const* names = g_get_language_names();
  if (!names || !names[0]) return nullptr;
  const auto tag = bcp47_from_locale_name(names[0]);
  return tag ? nlohmann::json(*tag) : nlohmann::json(nullptr);
}

class OsFacility final : public Facility {
 public:
  // The facts are read once, when the facility is made, and never change afterwards.
  OsFacility() : facts_(current_os_facts()) {}

  std::string name() const override { return "os"; }

  std::vector<std::string> page_scripts() const override { return {os_facts_script(facts_)}; }

  CommandHandler command(std::string_view name) override {
    if (name == "locale") return [](const Invocation&) { return Answer::ok(locale()); };
    if (const std::string* fact = fact_named(name))
      return [fact](const Invocation&) { return Answer::ok(*fact); };
    return nullptr;
  }

 private:
  const std::string* fact_named(std::string_view name) const {
    if (name == "platform") return &facts_.platform;
    if (name == "os_type") return &facts_.os_type;
    if (name == "family") return &facts_.family;
    if (name == "arch") return &facts_.arch;
    if (name == "version") return &facts_.version;
    if (name == "exe_extension") return &facts_.exe_extension;
    return nullptr;
  }

  const OsFacts facts_;
};

}  // namespace

std::unique_ptr<Facility> make_os_facility() { return std::make_unique<OsFacility>(); }

}  // namespace vaskel
