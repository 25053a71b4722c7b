// Word counting of the import field.

#include "screens/import/import_screen_model.h"

#include <gtest/gtest.h>

namespace qelt {
namespace {

TEST(ImportWordCount, CountsPiecesBetweenRunsOfWhitespace)
{
    struct Case {
        QString text;
        int words;
    };
    // Whitespace at the ends adds no piece and a mixed run splits only once, so the fourth text
    // gives 4. Counts off 12 are reported as they are: 11 stays 11 and 25 stays 25.
    const Case cases[] = {
        {"", 0},
        {"  \n\t  ", 0},
        {"abandon", 1},
        {"  abandon   ability\n\nable\tabout  ", 4},
        {QStringList(11, "word").join(' '), 11},
        {QStringList(12, "word").join("  \n "), 12},
        {QStringList(25, "word").join(' '), 25},
    };
    // The text is printed on failure to show which row broke.
    for (const auto &c : cases)
        EXPECT_EQ(ImportScreenModel::countWords(c.text), c.words) << c.text.toStdString();
}

TEST(ImportWordCount, TextSaysWordsAlsoForOne)
{
    ImportScreenModel model;
    model.edit(QStringLiteral("abandon"));
    EXPECT_EQ(model.countText(), "1 words");
    EXPECT_FALSE(model.canImport());
}

} // namespace
} // namespace qelt
