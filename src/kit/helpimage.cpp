/*
 * Paints the help pictures from fixed tables of button and key entries, and turns the same tables
 * into text for screen readers. drawHelp lays out a heading, button rows spread evenly over the
 * height less 300 pixels, then a Keys heading and key rows at a fixed step; helpText walks the
 * tables in that same order. mainHelp draws anew whenever its function runs, while sideHelp keeps
 * one drawn pixmap for every side window.
 */
#include "kit/helpimage.h"

#include "kit/commandbar.h"
#include "kit/design.h"

#include <QGuiApplication>
#include <QPainter>

#include <vector>

QPixmap pixmapForScreen(QSize size) {
  // With no QGuiApplication there is no screen to ask, so the ratio is 1.
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;  // the densest screen's
  // At ratio 2 an 800 x 640 request holds 1600 x 1280 pixels, yet painting still addresses it as
  // 800 x 640.
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

namespace {

// One row: the text on the left (a button face or a key name) and what it does.
struct Entry {
  const char* label;
  const char* what;
};

struct Help {
  const char* heading;
  std::vector<Entry> buttons;
  std::vector<Entry> keys;
};

QPixmap drawHelp(QSize size, const Help& help) {
  const char* heading = help.heading;
  const std::vector<Entry>& buttons = help.buttons;
  const std::vector<Entry>& keyList = help.keys;
  QPixmap image = pixmapForScreen(size);
  image.fill(QColor(0xff, 0xfb, 0xe8));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QPen(QColor(0x80, 0x60, 0x20), 2));
  p.drawRect(QRect(QPoint(), size).adjusted(1, 1, -2, -2));

  QFont title = commandBarFont();
  title.setPixelSize(22);
  p.setFont(title);
  p.setPen(QColor(0x30, 0x20, 0x08));
  p.drawText(QRect(0, 18, size.width(), 30), Qt::AlignCenter, QString::fromUtf8(heading));

  QFont body = commandBarFont();
  body.setBold(false);
  body.setPixelSize(15);
  QFont bold = body;
  bold.setBold(true);
  const QFont buttonFont = commandBarFont();
  // Button rows share what is left after 300 pixels: the main picture's ten rows get (692 - 300) /
  // 10 = 39, the side picture's seven get (640 - 300) / 7 = 48.
  const int rowHeight = (size.height() - 300) / int(buttons.size());
  int y = 66;
  for (const Entry& b : buttons) {
    const QRect box(40, y, 86, 26);
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    p.drawRoundedRect(box, 3, 3);
    p.setFont(buttonFont);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, QString::fromUtf8(b.label));
    p.setFont(body);
    p.drawText(QRect(145, y, size.width() - 180, 26), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(b.what));
    y += rowHeight;
  }

  // For the main picture y is now 66 + 10 × 39 = 456; the Keys heading sits at 470 and its first
  // row at 508.
  y += 14;
  p.setFont(title);
  p.setPen(QColor(0x30, 0x20, 0x08));
  p.drawText(QRect(40, y, 700, 30), Qt::AlignLeft, QStringLiteral("Keys"));
  y += 38;
  p.setPen(Qt::black);
  // Key rows step a fixed 28 pixels whatever the height; the main picture's five end at 648 of its
  // 692.
  for (const Entry& k : keyList) {
    p.setFont(bold);
    p.drawText(QRect(40, y, 250, 24), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(k.label));
    p.setFont(body);
    p.drawText(QRect(300, y, size.width() - 330, 24), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(k.what));
    y += 28;
  }
  return image;
}

// The picture's words in its order, a line each.
QString helpText(const Help& help) {
  QStringList lines{QString::fromUtf8(help.heading) + u'.'};
  for (const Entry& b : help.buttons)
    lines << QStringLiteral("%1: %2").arg(QString::fromUtf8(b.label).simplified(), QString::fromUtf8(b.what));
  lines << QStringLiteral("Keys.");
  for (const Entry& k : help.keys)
    lines << QStringLiteral("%1: %2.").arg(QString::fromUtf8(k.label).simplified(), QString::fromUtf8(k.what));
  return lines.join(u'\n');
}

const Help& mainHelpContent() {
  // Built on the first call and kept for the program's life; helpText and drawHelp both read it.
  static const Help help{"Finding your way through the course",
                         {
                             {"Contents", "The start page; on the start page, the table of contents."},
                             {"Print", "Prints the page on show, or this picture while it is open."},
                             {"Search", "Finds the pages that hold one or two words."},
                             {"Back", "Returns to the page you saw before."},
                             {"<<", "The previous page of the module."},
                             {">>", "The next page of the module."},
                             {"History", "The pages you have visited, newest last."},
                             {"Calc", "Opens the calculator."},
                             {"Help", "Shows this picture; click it or press a key to close it."},
                             {"Section", "The first page of the section you are reading."},
                         },
                         {
                             {"Page Down,  Alt + >", "next page"},
                             {"Page Up,  Alt + <", "previous page"},
                             {"Esc", "stops a video or narration and closes this picture"},
                             {"Alt + Q", "quits Tavrin"},
                             {"Alt + underlined letter", "the button with that letter"},
                         }};
  return help;
}

const Help& sideHelpContent() {
  static const Help help{"Search, index and history",
                         {
                             {"Contents", "Back to the course, at its start page."},
                             {"Print", "Prints the course page, or this picture while it is open."},
                             {"Search / Index", "Finds pages by word, or lists every word of the course."},
                             {"Back  <<  >>", "Back to the course page you came from."},
                             {"History", "The pages you have visited, newest last."},
                             {"Calc", "Opens the calculator."},
                             {"Help, Section", "Show or hide this picture."},
                         },
                         {
                             {"Enter", "searches, or opens the page picked in the list"},
                             {"Double click", "opens the page picked in the list"},
                             {"Esc", "closes this picture, or goes back to the course page"},
                             {"Alt + Q", "quits Tavrin"},
                             {"Alt + underlined letter", "the button with that letter"},
                         }};
  return help;
}

}  // namespace

HelpPicture mainHelp() {
  // The text is built here, once per call; the picture only when draw runs, and afresh each time.
  return {[] { return drawHelp(design::kMainHelpImage, mainHelpContent()); }, helpText(mainHelpContent())};
}

HelpPicture sideHelp() {
  return {[] {
            // Drawn on the first call from any side window and returned as the same pixmap after
            // that.
            static const QPixmap image = drawHelp(design::kSideHelpImage, sideHelpContent());
            return image;
          },
          helpText(sideHelpContent())};
}
