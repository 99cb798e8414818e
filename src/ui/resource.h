// Where the program's own files (its pictures) are found, in the build folder as when installed.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// The folder that holds the program's "assets" folder: the executable's folder (the build folder and a
// portable copy), else the installed data folder "../share/corvane" beside "bin". When neither holds
// assets, the executable's folder.
QString resource_root();
// The same search from another executable folder (for tests).
QString resource_root_in(const QString& exe_dir);

// A path below the resource folder: resource({"assets", "icon.png"}).
QString resource(const QStringList& parts);

}  // namespace corvane
