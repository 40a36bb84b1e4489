#pragma once
// The sample course's pages as the browser gives their text: the course made by its generator
// (course/make_course.py, without media), each page's text as its text nodes hold it, and the
// sentences of that text. Tests and benchmarks of the highlights share them.
#include "logic/highlights/anchoring.h"

#include <QString>

#include <optional>
#include <vector>

namespace coursepages {

// Makes the sample course under `dir`; the folder of its pages, or nothing, with why in `why`.
std::optional<QString> make(const QString& dir, QString* why);

// The text of a page's body as its text nodes hold it, in document order: the tags taken out
// and the entities read.
QString textOf(const QString& html);

// The sentences of a text: each line's text cut after ".", "!" or "?" before white space; those
// of four characters or more.
std::vector<highlights::TextRange> sentencesOf(const QString& text);

}  // namespace coursepages
