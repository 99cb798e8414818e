#include "parsers/apps.h"

#include "common/text.h"
#include "parsers/chefz.h"
#include "parsers/hungerstation.h"
#include "parsers/jahez.h"
#include "parsers/keeta.h"
#include "parsers/mrsool.h"
#include "parsers/ninja.h"
#include "parsers/nuqta.h"

namespace corvane {

namespace {

std::vector<App>& table() {
    // The marks are case-sensitive: a document that names "keeta" in small letters is no Keeta document.
    static std::vector<App> rows = {
        {"jahez", {"جاهز", "Jahez", "Jahez"}, urx("Jahez International"), {}, parse_jahez},
        {"chefz", {"ذا شيفز", "The Chefz", "The Chefz"}, urx("The Chefz Co"), {}, parse_chefz},
        // Keeta's refusals are its account statements, which bill nothing new.
        {"keeta",
         {"كيتا", "Keeta", "Keeta"},
         urx("Keeta Technologies|Keeta"),
         {},
         parse_keeta,
         SkipCode::statement},
        {"mrsool", {"مرسول", "Mrsool", "Mrsool"}, urx("MRSOOL"), {}, parse_mrsool},
        {"nuqta", {"نقطة", "Nuqta", "Nuqta"}, urx("Nugttah|Mada processing fees"), {}, parse_nuqta},
        // Ninja's invoice summaries repeat what its tax invoices bill.
        {"ninja",
         {"نينجا", "Ninja", "Ninja"},
         urx("Ninja Food Company|Free Imagination Information"),
         {{"Invoice summary", SkipCode::summary}},
         parse_ninja},
        {"hungerstation",
         {"هنقرستيشن", "HungerStation", "HungerStation"},
         urx(R"(HungerStation|HS-20\d\d/|HS-ADS)"),
         {},
         parse_hs},
    };
    return rows;
}

}  // namespace

const std::vector<App>& apps() {
    return table();
}

const App* find_app(const QString& key) {
    for (const App& app : table())
        if (app.key == key) return &app;
    return nullptr;
}

void register_app(App app) {
    table().push_back(std::move(app));
}

}  // namespace corvane
