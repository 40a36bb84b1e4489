/*
 * Builds and reads the byte layouts of the shared blocks. Names are UTF-8 padded with zeros, and
 * requests are UTF-16LE pairs. Every write here is followed by a flush of the same block.
 */
#include "logic/handover/blocks.h"

#include "logic/text/textrules.h"

namespace blocks {

// The limit counts UTF-8 bytes, not characters. A path of exactly kNameMaxPathBytes bytes still
// keeps one trailing zero, and one byte more is refused.
std::optional<QByteArray> encodeName(QStringView path) {
  QByteArray bytes = path.toUtf8();
  if (bytes.size() > kNameMaxPathBytes) return std::nullopt;
  bytes.resize(kNameBytes, '\0');
  return bytes;
}

QString decodeName(QByteArrayView bytes) {
  const qsizetype end = bytes.indexOf('\0');
  // A block with no zero at all is read whole.
  return QString::fromUtf8(end < 0 ? bytes : bytes.first(end));
}

bool nameStands(QByteArrayView bytes) { return !bytes.isEmpty() && bytes[0] != '\0'; }

bool requestPending(QByteArrayView bytes) { return !bytes.isEmpty() && bytes[0] != '\0'; }

QString decodeRequest(QByteArrayView bytes) {
  QString text;
  // Stops at the odd last byte, after kRequestChars characters, or at a NUL pair. For example,
  // bytes 'v',0,'1',0,0,0 give "v1".
  for (qsizetype i = 0; i + 1 < bytes.size() && text.size() < kRequestChars; i += 2) {
    const char16_t c = char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
    if (c == 0) break;
    text.append(QChar(c));
  }
  return textrules::trimSpaces(text).toString();
}

bool isMediaRequest(QStringView text) {
  if (text.size() != 5 || text[0] != u'v') return false;
  for (const QChar c : text.sliced(1))
    if (c < u'0' || c > u'9') return false;
  return true;
}

QByteArray encodeRequest(QStringView text, char16_t padding) {
  // Sized to the whole block, so any bytes past the 2 × kRequestChars written below stay zero.
  QByteArray bytes(size(Block::QXwav), '\0');
  for (qsizetype i = 0; i < kRequestChars; ++i) {
    const char16_t c = i < text.size() ? text[i].unicode() : padding;
    bytes[2 * i] = char(c & 0xFF);
    bytes[2 * i + 1] = char(c >> 8);
  }
  return bytes;
}

namespace {
void writeByte(SharedBlocks& blocks, Block block, quint8 value) {
  const char byte = char(value);
  blocks.write(block, QByteArrayView(&byte, 1));
  // Only byte 0 of the block is written and flushed.
  blocks.flush(block, 1);
}
}  // namespace

void resetCourseEnded(SharedBlocks& blocks) { writeByte(blocks, Block::AmpvaleEnd, kCourseRunning); }

void shutOffQX(SharedBlocks& blocks) { writeByte(blocks, Block::AmpvaleEnd, kCourseEnded); }

void shutOffWithfile(SharedBlocks& blocks) {
  blocks.write(Block::AmpvaleName, QByteArray(kNameBytes, '\0'));
  blocks.flush(Block::AmpvaleName, kNameBytes);
}

Done writeExercise(SharedBlocks& blocks, QStringView path, std::optional<quint8> kind) {
  const auto name = encodeName(path);
  if (!name)
    return Done::failed(QStringLiteral("the path is %1 bytes, more than the %2 the block holds")
                            .arg(path.toUtf8().size())
                            .arg(kNameMaxPathBytes));
  blocks.write(Block::AmpvaleName, *name);
  blocks.flush(Block::AmpvaleName, kNameBytes);
  // The kind goes in only after the name is written; with no kind, "AmpvalePrev" is left
  // untouched.
  if (kind) writeByte(blocks, Block::AmpvalePrev, *kind);
  return {};
}

Poll poll(SharedBlocks& blocks) {
  Poll found;
  if (const auto request = blocks.read(Block::QXwav); request && requestPending(*request)) {
    found.request = decodeRequest(*request);
    // Zeroing byte 0 alone acknowledges the request; the rest of the old text stays in the block.
    writeByte(blocks, Block::QXwav, 0);
  }
  // A failed read leaves exerciseOpen false.
  if (const auto name = blocks.read(Block::AmpvaleName)) found.exerciseOpen = nameStands(*name);
  return found;
}

}  // namespace blocks
