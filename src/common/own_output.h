// How the program knows the files it wrote itself: its reports and workbooks name it as their creator, so
// that a read leaves them out, and the command line replaces only a report of its own.
#pragma once

#include <QByteArray>

namespace corvane {

// How many bytes from a PDF's start pdf_is_own needs: Qt's PDF writer puts the document's information
// first.
constexpr qsizetype OWN_PDF_HEAD_BYTES = 4096;

// True when `head`, the first OWN_PDF_HEAD_BYTES of a file (or the whole of a shorter one), is a PDF whose
// creator is this program ("<name> <version>").
bool pdf_is_own(const QByteArray& head);

// The largest workbook core-properties part (docProps/core.xml) that is looked at; a writer's is a few
// hundred bytes.
constexpr qsizetype OWN_CORE_PROPERTIES_MAX = 64 * 1024;

// True when `core`, a workbook's docProps/core.xml, names this program ("<name> <version>") as its creator.
bool core_properties_are_own(const QByteArray& core);

}  // namespace corvane
