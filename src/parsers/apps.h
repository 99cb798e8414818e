// The delivery apps Corvane reads, one row each. Detection, dispatch, the reports, the window and the tests
// go through this table: a new app is its reader's file and one row here.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

// An app's documents are set aside unread when their text holds `text`: they repeat what others bill.
struct SetAsideWhen {
    QString text;   // a plain, case-sensitive substring
    SkipCode code;  // the reason they are set aside with (no detail, no app)
};

// The statements of one of the app's documents, from its rows and display path (in this system always one
// top-level statement, with children where the document splits by branch). A layout it cannot read safely
// is refused with Unrecognised, whose message starts with the app's name ("Jahez: table not found").
using DocumentReader = std::vector<Statement> (*)(const std::vector<TextRow>& rows, const QString& path);

struct App {
    QString key;                   // as stored in every statement of the app
    std::array<QString, 3> names;  // as shown: Arabic, English, French
    QRegularExpression mark;       // found anywhere in a document's text, the document is the app's
    std::vector<SetAsideWhen> set_aside;
    DocumentReader read = nullptr;
    SkipCode refusal = SkipCode::unknown;  // what a refused document is: for Keeta an account statement
};

// Every app in the order of detection: the first whose mark a document holds is the document's app.
const std::vector<App>& apps();

// The app of the key, else nullptr.
const App* find_app(const QString& key);

// Adds an app after the others (a test's made-up app). Call it before any read starts: the table is not
// guarded against a read running at the same time.
void register_app(App app);

}  // namespace corvane
