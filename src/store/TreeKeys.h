#pragma once

#include <QString>
#include <optional>

// Item paths inside a container: the root "Kistana", then names joined by single backslashes.
inline const QString kRootName = QStringLiteral("Kistana");

// Replaces each character of the escaping table by its two-letter code; other characters pass unchanged.
// Not reversible and not one-to-one: a name already holding a code encodes like the character it stands for.
QString EncodeName(const QString& text);

// The key under which the entries of `folder` are filed: EncodeName(folder) + "ôü" + "I".
QString ListKeyOf(const QString& folder);

// The form in which the store matches keys: two texts match ignoring letter case exactly when their folded forms
// are equal (each character case-folded on its own: "K" with the Kelvin sign folds to "k", "ẞ" to "ß").
QString FoldCase(const QString& text);

// Text after the last backslash; the whole text when it has none.
QString NameOf(const QString& path);

// Text after the last dot; the whole text when it has none.
QString ExtensionOf(const QString& name);

// Whether `path` is filed directly under `folder`: the text before its last backslash is `folder`, letter case
// ignored as the keys ignore it. Folders whose list keys collide share one list; this tells their children apart.
bool IsChildOf(QStringView path, QStringView folder);

// Text before the last backslash; nothing when the path holds no backslash.
std::optional<QString> ParentOf(const QString& path);
