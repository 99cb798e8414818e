// Archives that inflate to far more than they hold, for the tests of what intake and the workbook reader
// refuse: members made piece by piece as they are compressed, and directory entries that share one
// member's data.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace corvane::test {

// The next piece of a member's bytes; an empty piece ends the member.
using Pieces = std::function<QByteArray()>;

// `bytes` once.
Pieces once(const QByteArray& bytes);
// `head`, then `piece` `times` times, then `tail`: gigabytes from a few lines.
Pieces repeated(const QByteArray& head, const QByteArray& piece, qint64 times, const QByteArray& tail = {});

// Writes an archive whose members are deflated as their pieces come, so that no member is ever held whole.
void write_deflated_zip(const QString& path, const std::vector<std::pair<QString, Pieces>>& members);

// Appends `copies` entries to the archive's directory, named `prefix` and a number, that all point at the
// stored data of its last member: an overlap bomb. Needs an archive without a comment or ZIP64 records.
void add_overlapping_entries(const QString& path, int copies, const QString& prefix);

}  // namespace corvane::test
