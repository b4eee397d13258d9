#pragma once

// The KFOLD collation of every connection: two UTF-8 texts ordered by their case-folded code points, so letter case
// is ignored across all of Unicode ("É" matches "é", "Д" matches "д"). A malformed byte stands for itself.
// Existing indexes were built in this order: it must never change.
int FoldCompare(void* unused, int n1, const void* p1, int n2, const void* p2);

// Decodes the UTF-8 code point at `p` (advancing it); a malformed byte stands for itself.
char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end);
