// The editor's styled text as the note body files hold it: style runs whose
// texts join into the note's text with a carriage return between paragraphs.
// Positions in that text count characters; Qt counts UTF-16 units, so caret
// positions are converted here too. GUI library (QTextDocument).
#pragma once

#include "store/StyleRun.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QFont;
class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;
class QTextFragment;

namespace store {

// The document's style runs, adjacent runs of the same style merged. Each
// paragraph but the last ends in "\r".
StyledText styledTextOf(const QTextDocument &document);

// Replaces the document's content with the runs; "\r" (also "\r\n" and
// "\n") starts a new paragraph. A font named "System" or "SmallSystem" (case
// ignored) is the platform's system font or its smallest readable font.
void setStyledText(QTextDocument &document, const StyledText &runs);

// Puts the runs in place of the cursor's selection, in one edit: each run's
// text in its style, "\r" starting a paragraph whose break takes that style
// too. Runs of one style share one format. The cursor ends after the runs.
void insertStyledText(QTextCursor &cursor, const StyledText &runs);

// What styledTextOf() reads back from a document just given `runs` by
// setStyledText(), worked out from the runs without the document (`base` is
// the document's default font); nothing when a text holds a character the
// editor makes something else of (paragraph, line and frame separators,
// object markers), which only the document can tell. Runs that come back
// unchanged are given back as they are: the same list, shared.
std::optional<StyledText> styledTextAfterSetting(const StyledText &runs, const QFont &base);

// The style of a character format as a run's (no text): what the format
// leaves unset is `base`, in black.
StyleRun styleRunOf(const QTextCharFormat &format, const QFont &base);

// The character format the editor shows a run's style in.
QTextCharFormat charFormatOf(const StyleRun &run);

// The style the editor reads back from the format it shows a run's style in
// (styleRunOf(charFormatOf(run), base)), worked out without the format: a
// run without a font name or size takes `base`'s, "System" is the system
// font's family.
StyleRun shownStyleOf(const StyleRun &run, const QFont &base);

// Appends `run` to `runs`, into the last run when that has the same style.
void appendRun(StyledText &runs, StyleRun run);

// The styles (no text) of one document's character formats, by the index
// the document gives each format, each worked out once: a long note has a
// few formats for thousands of fragments. Only while the document does not
// change, as it may then give an index to another format.
class FormatStyles
{
public:
    explicit FormatStyles(const QFont &base);
    ~FormatStyles();
    FormatStyles(const FormatStyles &) = delete;
    FormatStyles &operator=(const FormatStyles &) = delete;

    const QFont &base() const { return *m_base; }
    // The style of the fragment's format.
    const StyleRun &of(const QTextFragment &fragment);

private:
    std::unique_ptr<QFont> m_base;
    std::vector<std::optional<StyleRun>> m_styles; // by format index
    StyleRun m_unindexed;
};

// Appends the runs of the block's fragments to `runs` (line separators as
// "\r", embedded objects dropped), a run of the last run's style merged into
// it; `last` takes the style of the block's last fragment. False when the
// block holds no fragment.
bool appendFragmentRuns(const QTextBlock &block, FormatStyles &styles, StyledText &runs, StyleRun &last);

// The runs' texts joined: the note's text.
QString plainTextOf(const StyledText &runs);

// The family of a stored font name ("System" and "SmallSystem" resolved).
QString fontFamilyFor(const QString &name);

// Characters (code points) before the UTF-16 position `units` of `text`.
int characterPosition(const QString &text, int units);
// The UTF-16 position of the character position `characters` of `text`,
// held inside the text.
int utf16Position(const QString &text, int characters);

} // namespace store
