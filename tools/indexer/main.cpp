// tavrin-index: makes "files.qx" and "words.qx" from a folder of course pages.
// Exit status: 0 done, 1 refused or failed (nothing written), 2 a wrong command line.
#include "indexer.h"
#include "posix/posixfilesystem.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include <unistd.h>

namespace {

// Writes the text as UTF-8 with a newline added, so the caller's text never carries its own line
// end.
void printLine(std::FILE* to, const QString& text) {
  std::fputs(qUtf8Printable(text), to);
  std::fputc('\n', to);
}

// "pages 1234/12400" on one terminal line, redrawn when the percentage moves.
class ProgressLine {
 public:
  // The product is taken in 64 bits so that done * 100 cannot overflow an int on a large folder.
  // The percentage divides by total, so total is expected to be above zero. With 12400 pages the
  // line is redrawn about every 124 pages, about 100 times in all.
  void show(int done, int total) {
    const int percent = int(qint64(done) * 100 / total);
    // The final count is drawn even when the percentage has not moved, so the line ends on
    // "12400/12400" and not on the last multiple of one percent.
    if (percent == percent_ && done != total) return;
    percent_ = percent;
    std::fprintf(stderr, "\rtavrin-index: reading pages %d/%d", done, total);
    std::fflush(stderr);
    shown_ = true;
  }
  void clear() {
    // A carriage return and erase-to-end-of-line leave the cursor at the start of an empty line,
    // so a later message does not share the progress line. Nothing is written when show was never
    // called.
    if (shown_) std::fputs("\r\033[K", stderr);
    shown_ = false;
  }

 private:
  // It starts at -1, which no real percentage equals, so the first call always draws.
  int percent_ = -1;
  bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tavrin-index"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Makes the search data of a Tavrin course, files.qx and words.qx, from the folder of its pages."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help, with what counts as a page and as a word."));
  const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                   QStringLiteral("Show the version."));
  const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("out")},
                               QStringLiteral("Write files.qx and words.qx into <folder> (made when missing; "
                                              "default: the current folder)."),
                               QStringLiteral("folder"), QStringLiteral("."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(out);
  parser.addPositionalArgument(QStringLiteral("pages"),
                               QStringLiteral("The folder of the course pages (the one the course base "
                                              "location ends in, .../qx_cbt/qx2/)."));
  // A command line that cannot be parsed exits with 2 before any page is read.
  if (!parser.parse(app.arguments())) {
    printLine(stderr, QStringLiteral("tavrin-index: %1\nTry 'tavrin-index --help'.").arg(parser.errorText()));
    return 2;
  }
  // Help is checked before version, so giving both prints the help and exits with 0.
  if (parser.isSet(help)) {
    printLine(stdout, parser.helpText() + u'\n' + indexer::rulesText() +
                          QStringLiteral("\nExit status: 0 when both files are written, 1 when refused or failed, "
                                         "2 for a wrong command line."));
    return 0;
  }
  if (parser.isSet(version)) {
    printLine(stdout, QStringLiteral("tavrin-index %1").arg(QCoreApplication::applicationVersion()));
    return 0;
  }
  // Either no folder or more than one folder is refused with 2.
  if (parser.positionalArguments().size() != 1) {
    printLine(stderr, QStringLiteral("tavrin-index: give one folder of pages\nTry 'tavrin-index --help'."));
    return 2;
  }
  const QString pages = parser.positionalArguments().front();
  const QString target = parser.value(out);

  ProgressLine progress;
  indexer::Progress report;
  // The report callback is set only when stderr is a terminal, so redirected output gets no
  // carriage returns. When it is left empty, indexFolder is handed an empty Progress. The lambda
  // refers to progress, which outlives the call.
  if (isatty(STDERR_FILENO)) report = [&progress](int done, int total) { progress.show(done, total); };
  const Result<indexer::Output> outcome = indexer::indexFolder(pages, report);
  // The progress line is erased before any error or summary is printed.
  progress.clear();
  if (!outcome) {
    // An error can span several lines, and each line gets its own program prefix.
    for (const QString& line : outcome.error().split(u'\n'))
      printLine(stderr, QStringLiteral("tavrin-index: %1").arg(line));
    return 1;
  }
  // The course's files are for every reader of the course, not for their maker alone.
  PosixFileSystem files(PosixFileSystem::Readers::AsUsual);
  // Writing starts only after the whole folder was indexed without refusal, so a refused folder
  // leaves the output folder untouched.
  if (const Done written = indexer::writeOutput(files, *outcome, target); !written) {
    printLine(stderr, QStringLiteral("tavrin-index: %1").arg(written.error()));
    return 1;
  }
  printLine(stdout, QStringLiteral("tavrin-index: %1 pages in files.qx, %2 words in words.qx, in %3")
                        .arg(outcome->pages)
                        .arg(outcome->words)
                        .arg(QDir::toNativeSeparators(target)));
  return 0;
}
