// One style run of a note's styled text, the unit the note body files, the
// undo level files and the editor exchange. Paragraphs inside `text` are
// separated by carriage returns.
#pragma once

#include "store/Rgb.h"
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

namespace store {

struct StyleRun
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int size = 12;
    Rgb color = rgb(0, 0, 0); // only red, green and blue are stored
    QString font;
    QString text;

    friend bool operator==(const StyleRun &a, const StyleRun &b)
    {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.size == b.size
               && sameRgb(a.color, b.color) && a.font == b.font && a.text == b.text;
    }
};

// The same style, whatever the texts.
inline bool sameStyle(const StyleRun &a, const StyleRun &b)
{
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.size == b.size
           && sameRgb(a.color, b.color) && a.font == b.font;
}

using StyledText = QList<StyleRun>;

// The Font menu as the main window built it: one (caption, tag) pair per item,
// caption the installed font's name, tag the name the editor reports for that
// font. Stored font names are mapped back through the tags, ignoring case;
// the first matching item wins.
class FontTags
{
public:
    FontTags() = default;
    explicit FontTags(QList<std::pair<QString, QString>> items);

    void add(const QString &caption, const QString &tag);
    const QList<std::pair<QString, QString>> &items() const { return m_items; }

    // The caption of the first item whose tag equals `stored` (case ignored),
    // else `stored` unchanged.
    QString map(const QString &stored) const;

private:
    QList<std::pair<QString, QString>> m_items;
    QHash<QString, qsizetype> m_byFoldedTag; // first item per case-folded tag
};

} // namespace store
