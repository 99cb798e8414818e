// What an empty window shows in place of its tabs: what to drop, and the three ways to add files.
#pragma once

#include <QLabel>
#include <QWidget>

namespace corvane {

class DropZone : public QWidget {
  public:
    // Texts in the current language; `add_files` and `add_folder` are the action bar's button labels.
    DropZone(const QString& add_files, const QString& add_folder, QWidget* parent = nullptr);

    QLabel* title;
    QLabel* what;  // the documents read, by app, and the month folders
    QLabel* ways;  // drop, Add files, Add folder

  protected:
    // A dashed frame around the texts: the place to drop on.
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace corvane
