#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// The five fields of a phone-book entry, in the order of its file and of the dialog's boxes: ID, name, number,
// address, comment. Only the comment holds line breaks, as "\n".
using EntryFields = std::array<QString, 5>;
constexpr int kCommentField = 4;

// The entry file: each field followed by CR LF, in UTF-8. The comment's own line breaks become CR LF, so a comment
// of three lines fills lines 5 to 7; an empty comment leaves an empty fifth line.
QByteArray EntryText(const EntryFields& fields);

// Reads an entry file. A line ends at CR LF or at a lone CR; a lone LF stays in the line's text. Lines 1 to 4 are
// the first four fields, line 5 and every later line the comment, joined by "\n". A line the file does not have
// leaves its field empty.
EntryFields ReadEntryText(const QByteArray& bytes);
