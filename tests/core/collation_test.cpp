#include "store/FoldCollation.h"

#include <QByteArray>
#include <QChar>
#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The order every index of the store was built in: each code point decoded (a malformed byte standing for itself)
// and case-folded on its own, compared one by one.
int FullFold(const QByteArray& left, const QByteArray& right) {
    auto* a = reinterpret_cast<const unsigned char*>(left.constData());
    auto* b = reinterpret_cast<const unsigned char*>(right.constData());
    const unsigned char* endA = a + left.size();
    const unsigned char* endB = b + right.size();
    while (a < endA && b < endB) {
        const char32_t x = QChar::toCaseFolded(NextCodePoint(a, endA));
        const char32_t y = QChar::toCaseFolded(NextCodePoint(b, endB));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a < endA ? 1 : b < endB ? -1 : 0;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

int Fast(const QByteArray& a, const QByteArray& b) {
    return Sign(FoldCompare(nullptr, int(a.size()), a.constData(), int(b.size()), b.constData()));
}

// Pieces that meet where a byte-wise pass must hand over to decoding: ASCII case, the escaped marks of list keys,
// letters whose folded forms differ in length or order from their bytes, combining marks, and malformed bytes.
const std::vector<QByteArray>& Pieces() {
    static const std::vector<QByteArray> pieces = {"a",
                                                   "A",
                                                   "z",
                                                   "Z",
                                                   "I",
                                                   "i",
                                                   "\\",
                                                   " ",
                                                   "0",
                                                   "~",
                                                   QString("ô").toUtf8(),
                                                   QString("ü").toUtf8(),
                                                   QString("ê").toUtf8(),
                                                   QString("Ê").toUtf8(),
                                                   QString("é").toUtf8(),
                                                   QString("É").toUtf8(),
                                                   QString("ß").toUtf8(),
                                                   QString("ẞ").toUtf8(),
                                                   QString("İ").toUtf8(),
                                                   QString("ı").toUtf8(),
                                                   QString("K").toUtf8() /* Kelvin sign */,
                                                   QString("Σ").toUtf8(),
                                                   QString("σ").toUtf8(),
                                                   QString("ς").toUtf8(),
                                                   QString("Д").toUtf8(),
                                                   QString("д").toUtf8(),
                                                   QString("ژ").toUtf8(),
                                                   "e\xCC\x81" /* e and a combining acute */,
                                                   QString("😀").toUtf8(),
                                                   "\x80",
                                                   "\xC3",
                                                   "\xE2\x84",
                                                   "\xFF",
                                                   "\xF0\x9F",
                                                   QByteArray("\0", 1)};
    return pieces;
}

TEST(CollationTest, OrdersTrickyPairsAsTheFullFold) {
    const std::vector<std::pair<QByteArray, QByteArray>> pairs = {
        {"", ""},
        {"", "a"},
        {"Kistana\\Docs", "kistana\\docs"},
        {"abc", "abd"},
        {"abc", "ab"},
        {"[", "a"}, // '[' lies between 'Z' and 'a': folding moves 'A' past it
        {"_", "A"},
        {"KistanaôüI", "kistanaÔÜi"},
        {"KistanaêëDocsôüI", "KistanaêëDocsôüIx"},
        {"é", "É"},
        {"é", "ê"},
        {"e\xCC\x81", "é"},
        {"ß", "ẞ"},
        {"ß", "ss"},
        {"İ", "i"},
        {"ı", "I"},
        {"K", "k"},
        {"\xC3", "\xC3\x80"}, // a lead byte cut off at the end against the whole letter
        {"\xC3", "\xC3\xA9"},
        {"\xC3x", "\xC3\xA9"},
        {"a\x80", "a\xC3\x80"},
        {"\xE2\x84", "\xE2\x84\xAA"},
        {"😀", "😁"},
        {QByteArray("a\0b", 3), "a"},
    };
    for (const auto& [a, b] : pairs) {
        EXPECT_EQ(Fast(a, b), Sign(FullFold(a, b))) << a.toHex().constData() << " / " << b.toHex().constData();
        EXPECT_EQ(Fast(b, a), Sign(FullFold(b, a))) << b.toHex().constData() << " / " << a.toHex().constData();
    }
}

// Random texts of the pieces above, most sharing a prefix, as keys of one folder do.
TEST(CollationTest, OrdersRandomTextsAsTheFullFold) {
    QRandomGenerator random(20261213);
    const auto& pieces = Pieces();
    const auto text = [&](int most) {
        QByteArray t;
        for (int n = int(random.bounded(most + 1)); n > 0; --n)
            t += pieces[random.bounded(int(pieces.size()))];
        return t;
    };
    int mismatches = 0;
    for (int i = 0; i < 200'000; ++i) {
        const QByteArray prefix = text(6);
        const QByteArray a = prefix + text(4);
        const QByteArray b = (random.bounded(4) == 0 ? text(6) : prefix) + text(4);
        if (Fast(a, b) != Sign(FullFold(a, b)) && ++mismatches <= 5)
            ADD_FAILURE() << a.toHex().constData() << " / " << b.toHex().constData();
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
