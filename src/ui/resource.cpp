/*
 * Finds the folder that holds the assets by looking on disk anew at each call, and joins paths
 * below it.
 */
#include "ui/resource.h"

#include <QDir>
#include <QFileInfo>

#include "shell/settings.h"

namespace corvane {

QString resource_root() {
    return resource_root_in(base_dir());
}

QString resource_root_in(const QString& exe_dir) {
    const QDir exe(exe_dir);
    const QString candidates[] = {exe.path(), exe.filePath(QStringLiteral("../share/corvane"))};
    // The order decides when both hold assets; a plain file of that name does not count.
    for (const QString& root : candidates)
        if (QFileInfo(QDir(root).filePath(QStringLiteral("assets"))).isDir()) return QDir::cleanPath(root);
    return exe.path();
}

QString resource(const QStringList& parts) {
    QString path = resource_root();
    // An absolute part would replace everything joined before it.
    for (const QString& part : parts) path = QDir(path).filePath(part);
    return path;
}

}  // namespace corvane
