// Qt's own texts (the buttons of its dialogs, the file dialogs, the names of keys) in the window's
// language, from the translations that come with Qt.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// Where Qt's translations are looked for, in order: a "translations" folder beside the program (a
// portable copy carries its own), then the folder of the Qt the program runs on.
QStringList qt_translation_dirs();

// Makes Qt speak `language` ("ar", "fr"; "en" is Qt's own): loads its translation and installs it in
// place of the one installed before. False when none was found for the language; Qt then speaks English.
bool use_qt_translations(const QString& language);

}  // namespace corvane
