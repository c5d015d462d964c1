/*
 * Checks the small helpers the Qt windows are built on: turning dialog units into pixels, choosing
 * fonts, Spanish button texts, finding icons and cursors by file name, and telling echoes of sent
 * edits from changes the window makes. Each test calls its helper directly, with no window of the
 * program open. The echo filter is the one helper here tested for state kept between calls, so the
 * order of its checks matters.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QPushButton>

#include "platform/qt/dialog_units.h"
#include "platform/qt/echo_filter.h"
#include "platform/qt/fonts.h"
#include "platform/qt/icons.h"

namespace {

TEST(DialogUnits, ConvertsWithQuarterWidthAndEighthHeight) {
  struct Case {
    int avg_width, height, units, x, y;
  };
  // Across is units * width / 4 and down is units * height / 8, each rounded to the nearest pixel.
  // For 361 units at 5 by 13, 451.25 gives 451 and 586.625 gives 587.
  const Case cases[] = {
      {6, 13, 4, 6, 7},        // 4 units are one average character across
      {6, 13, 8, 12, 13},      // 8 units are one character height
      {6, 13, 233, 350, 379},  // 349.5 rounds up, not down
      {5, 13, 361, 451, 587}, {7, 16, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.avg_width << "x" << c.height << " " << c.units);
    const qtfe::DialogUnits units(c.avg_width, c.height);
    EXPECT_EQ(units.x(c.units), c.x);
    EXPECT_EQ(units.y(c.units), c.y);
    // Going back must round too: 451 pixels at width 5 are 360.8 units, which cutting off the
    // fraction would make 360 instead of 361.
    EXPECT_EQ(units.x_units(units.x(c.units)), c.units);
  }
}

TEST(DialogUnits, WindowFontsResolveToLiberationSansWithArialMetrics) {
  for (const char* face : {"Arial", "MS Sans Serif"}) {
    SCOPED_TRACE(face);
    const QFont font = qtfe::window_font(face, 8);
    // QFontInfo tells the font really in use, where QFont would repeat the family that was asked
    // for.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    const qtfe::DialogUnits units(font);
    // Arial 8 at 96 dpi averages about 5 to 6 pixels a character, 13 to 15 high.
    EXPECT_GE(units.average_char_width(), 4);
    EXPECT_LE(units.average_char_width(), 7);
    EXPECT_GE(units.char_height(), 11);
    EXPECT_LE(units.char_height(), 16);
  }
}

TEST(Translation, StandardButtonsReadInSpanish) {
  QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                       QDialogButtonBox::Ok);
  // The ampersand marks the shortcut letter and is not part of the word, so it is taken out before
  // comparing.
  EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove('&'), QStringLiteral("Sí"));
  EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove('&'), QStringLiteral("No"));
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Cancelar"));
  EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text().remove('&'), QStringLiteral("Aceptar"));
}

// The lookup ignores letter case, a leading tilde and folders written with either slash, so
// C:\iconos\a.ico and A.ICO both find an icon.
TEST(Icons, EveryNameTheWindowsUseMatchesIgnoringCaseAndFolders) {
  const char* names[] = {"subir1.ico", "select.ico", "Exits.ico",         "A.ICO",
                         "c.ico",      "b.ico",      "Aceptar.ICO",       "cancelar.ico",
                         "SUBIR1.ICO", "~exits.ICO", "C:\\iconos\\a.ico", "iconos/B.Ico"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const QIcon icon = qtfe::icon_for(name);
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(16, 16).toImage();
    ASSERT_FALSE(image.isNull());
    // Something is drawn: not every pixel is transparent.
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y) {
      for (int x = 0; x < image.width() && !drawn; ++x)
        drawn = qAlpha(image.pixel(x, y)) > 0;
    }
    EXPECT_TRUE(drawn);
  }
  EXPECT_NE(qtfe::icon_for("A.ICO").cacheKey(), 0);
  EXPECT_TRUE(qtfe::icon_for("missing.ico").isNull());
  EXPECT_FALSE(qtfe::has_icon(""));
}

TEST(Icons, HandCursorIsDrawnAndUnknownCursorsAreArrows) {
  const QCursor hand = qtfe::cursor_for("Mano.CUR");
  EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
  EXPECT_FALSE(hand.pixmap().isNull());
  EXPECT_EQ(qtfe::cursor_for("nothing.cur").shape(), Qt::ArrowCursor);
  // A.ICO is a known icon, yet asked for as a cursor it gives the plain arrow, like an unknown
  // name.
  EXPECT_EQ(qtfe::cursor_for("A.ICO").shape(), Qt::ArrowCursor);
}

}  // namespace

namespace {

TEST(EchoFilter, EchoesOfSentEditsAreToldFromTheWindowsOwnChanges) {
  using What = rt::ScreenEdit::What;
  qtfe::EchoFilter filter;
  // Both texts for control 4 stay pending: the second does not replace the first, since an echo of
  // each may still arrive.
  filter.sent({4, What::kText, "sop", 0});
  filter.sent({4, What::kText, "soporte", 0});
  filter.sent({9, What::kSelectedRow, "", 3});
  filter.sent({4, What::kFocus, "", 0});
  filter.sent({7, What::kFocus, "", 0});

  // A match uses up the pending edit, so these two calls leave no text waiting for control 4.
  EXPECT_TRUE(filter.is_echo(4, What::kText, "sop"));
  EXPECT_TRUE(filter.is_echo(4, What::kText, "soporte"));
  EXPECT_FALSE(filter.is_echo(4, What::kText, "SOPORTE")) << "the window's own formatting";
  EXPECT_FALSE(filter.is_echo(9, What::kText, "3")) << "another property of the same control";
  // Values are compared as text, so the row number 3 sent above matches "3".
  EXPECT_TRUE(filter.is_echo(9, What::kSelectedRow, "3"));
  EXPECT_FALSE(filter.is_echo(9, What::kSelectedRow, "3")) << "each edit echoes once";

  // A late echo of an earlier focus move settles it without undoing the later one.
  EXPECT_TRUE(filter.is_echo(0, What::kFocus, "4"));
  EXPECT_TRUE(filter.is_echo(0, What::kFocus, "7"));
  EXPECT_FALSE(filter.is_echo(0, What::kFocus, "4")) << "then the window moves it itself";

  // An echo that never came (the window already held the value) does not hide
  // a later echo behind it.
  filter.sent({2, What::kChecked, "", 1});
  filter.sent({2, What::kChecked, "", 0});
  // Matching the newer 0 also drops the older 1 queued before it, so a later 1 counts as the
  // window's own change.
  EXPECT_TRUE(filter.is_echo(2, What::kChecked, "0"));
  EXPECT_FALSE(filter.is_echo(2, What::kChecked, "1"));
}

}  // namespace
