#include "folder.h"

#include "html.h"
#include "logic/search/datafiles.h"
#include "pages.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace indexer {

using search::kCapacity;

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  return QStringLiteral("not a regular file");
}

// The bytes of the page `name` in the course folder `folder` (its canonical path), or why it is
// refused. Only a regular file is opened, so a FIFO never blocks the run; a link is followed
// only as far as the course folder; and a file larger than any data file is refused by its
// size, unread.
Result<QByteArray> readPage(const QString& folder, const QString& name) {
  using Read = Result<QByteArray>;
  const QByteArray path = QFile::encodeName(folder + u'/' + name);
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0)
    return Read::failed(QStringLiteral("cannot read it: %1").arg(systemError(errno)));
  if (S_ISLNK(st.st_mode)) {
    char target[PATH_MAX];
    if (!::realpath(path.constData(), target))
      return Read::failed(errno == ENOENT ? QStringLiteral("a link that leads nowhere")
                                          : QStringLiteral("cannot follow the link: %1").arg(systemError(errno)));
    const QString resolved = QFile::decodeName(target);
    if (!resolved.startsWith(folder + u'/'))
      return Read::failed(QStringLiteral("a link that leads out of the course folder, to %1").arg(resolved));
  }
  // O_NONBLOCK: should the file have become a FIFO since it was looked at, opening it does not
  // wait for a writer; it is then refused below.
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Read::failed(QStringLiteral("cannot read it: %1").arg(systemError(errno)));
  const auto failed = [fd](const QString& why) {
    ::close(fd);
    return Read::failed(why);
  };
  if (::fstat(fd, &st) != 0) return failed(QStringLiteral("cannot read it: %1").arg(systemError(errno)));
  if (!S_ISREG(st.st_mode)) return failed(kindOf(st.st_mode) + QStringLiteral(", not a page"));
  if (st.st_size > search::kLargestFile)
    return failed(QStringLiteral("it is %1 bytes, larger than the largest file the reader reads (%2 bytes)")
                      .arg(st.st_size)
                      .arg(search::kLargestFile));
  QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
  qsizetype got = 0;
  // A file that grows while it is read is read only to the size it had: at most the limit.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(QStringLiteral("cannot read it: %1").arg(systemError(errno)));
    if (n == 0) break;
    got += n;
  }
  ::close(fd);
  bytes.truncate(got);
  return bytes;
}

}  // namespace

Result<Output> indexFolder(const QString& folder, const Progress& progress) {
  const QDir dir(folder);
  if (!dir.exists()) return Result<Output>::failed(QStringLiteral("%1: no such folder").arg(folder));
  const QString canonical = dir.canonicalPath();
  // Every entry but the folders: a FIFO, a device or a dangling link named as a page is refused
  // by name like any other page that cannot be read, never passed over unsaid.
  const std::vector<CataloguedPage> pages = catalogue(dir.entryList(QDir::Files | QDir::System, QDir::NoSort));
  if (pages.empty())
    return Result<Output>::failed(QStringLiteral("%1 holds no course pages (files named *.qx)").arg(folder));
  // Every page is read whatever was refused before it: one run names every problem.
  Builder builder;
  QStringList refused;
  const int total = int(pages.size());
  for (int i = 0; i < total; ++i) {
    const CataloguedPage& page = pages[size_t(i)];
    const Result<QByteArray> bytes = readPage(canonical, page.name);
    if (!bytes)
      refused << QStringLiteral("%1: %2").arg(page.name, bytes.error());
    else if (auto refusal = builder.addPage(page.name, QStringView(decodePage(*bytes)), page.indexed))
      refused << *refusal;
    if (progress) progress(i + 1, total);
  }
  const QStringList overflows = builder.overflows();
  if (refused.isEmpty() && overflows.isEmpty()) return builder.finish();

  QStringList summary;
  if (!refused.isEmpty())
    summary << QStringLiteral("%1 of %2 %3 refused").arg(refused.size()).arg(total).arg(total == 1 ? "page" : "pages");
  if (builder.tooManyPages()) summary << QStringLiteral("too many pages for files.qx");
  if (builder.tooManyWords()) summary << QStringLiteral("too many words for words.qx");
  return Result<Output>::failed(
      (refused + overflows + QStringList{QStringLiteral("nothing written: ") + summary.join(QStringLiteral("; "))})
          .join(u'\n'));
}

Done writeOutput(FileSystem& files, const Output& output, const QString& folder) {
  if (!QDir().mkpath(folder)) return Done::failed(QStringLiteral("%1: cannot make the folder").arg(folder));
  const QDir dir(folder);
  const std::pair<QString, const QByteArray*> outputs[] = {{dir.filePath(search::kPagesFile), &output.filesQx},
                                                           {dir.filePath(search::kWordsFile), &output.wordsQx}};
  // The two files go together: what can be seen to stop the second is found before the first is
  // replaced.
  for (const auto& [path, bytes] : outputs) {
    const Result<FileState> state = files.state(path);
    if (!state) return Done::failed(QStringLiteral("%1: cannot write it: %2").arg(path, state.error()));
    if (*state != FileState::Missing && *state != FileState::File)
      return Done::failed(QStringLiteral("%1: cannot write it: it is not a regular file").arg(path));
  }
  for (const auto& [path, bytes] : outputs) {
    if (const Done written = files.writeWhole(path, *bytes); !written)
      return Done::failed(QStringLiteral("%1: cannot write it: %2").arg(path, written.error()));
  }
  return {};
}

}  // namespace indexer
