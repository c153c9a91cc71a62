/*
 * Copies the settings of an older version, read from "STR " resources of a resource fork, into
 * SavedSettings. LegacyValues wraps the fork and turns a resource into text, a number, a clamped
 * integer or a color. applyLegacySettings maps fixed resource IDs to fields. Some fields are set
 * unconditionally; others keep their current value when the resource is empty or its value too
 * small.
 */
#include "interchange/LegacySettings.h"

#include "platform/TextEncodings.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace interchange {

namespace {

class LegacyValues
{
public:
    explicit LegacyValues(const platform::ResourceFork &fork) : m_fork(fork) {}

    QString text(int id) const { return platform::fromUtf8OrMacRoman(m_fork.resource("STR ", id)); }
    double number(int id) const { return platform::Val(text(id)); }
    // A number as a 32-bit integer, the fraction dropped and held in range.
    int integer(int id) const { return toInt(number(id)); }
    bool isText(int id, const char *word) const
    {
        return text(id).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Each channel is clamped to 0–255, so 300 gives 255 and -5 gives 0.
    store::Rgb color(int redId, int greenId, int blueId) const
    {
        return store::rgb(std::clamp(integer(redId), 0, 255), std::clamp(integer(greenId), 0, 255),
                          std::clamp(integer(blueId), 0, 255));
    }

    // NaN becomes 0. Any other value is truncated toward zero and clamped to int range, so 300.7
    // gives 300 and -1e12 gives -2147483648.
    static int toInt(double v)
    {
        if (std::isnan(v))
            return 0;
        return int(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
    }

private:
    const platform::ResourceFork &m_fork;
};

} // namespace

void applyLegacySettings(const platform::ResourceFork &fork, store::SavedSettings &s)
{
    const LegacyValues v(fork);
    s.thelasttextcolor = v.color(928, 929, 930);
    s.thelasttextfieldcolor = v.color(200, 201, 202);
    s.printcolor = v.text(318);
    // The position changes only when its resource holds text; an empty resource leaves the window
    // where it was.
    if (!v.text(228).isEmpty())
        s.windowLeft = v.integer(228);
    if (!v.text(229).isEmpty())
        s.windowTop = v.integer(229);
    // A stored width is taken only above 458 and a height only above 200; smaller values leave the
    // current size.
    if (v.number(230) > 458)
        s.windowWidth = v.integer(230);
    if (v.number(231) > 200)
        s.windowHeight = v.integer(231);
    s.defaultunderline = v.text(600);
    s.defaultitalic = v.text(601);
    s.defaultbold = v.text(602);
    s.defaultsize = v.integer(606);
    s.thelastdefaultcolor = v.color(607, 608, 609);
    s.defaultfont = v.text(610);
    if (s.defaultfont.isEmpty())
        s.defaultfont = QStringLiteral("SmallSystem");
    const auto labels = s.labelNames();
    // labelNames gives pointers to the label fields, filled in order from IDs 701–707.
    for (int c = 0; c < 7; ++c)
        *labels[size_t(c)] = v.text(701 + c);
    for (int i = 0; i < 6; ++i) {
        s.customcolorname[size_t(i)] = v.text(7001 + i);
        s.customcolor[size_t(i)] = v.color(7011 + i, 7021 + i, 7031 + i);
    }
    // These two flags change only when the text matches exactly (case ignored); any other text
    // leaves them as they were.
    if (v.isText(709, "True"))
        s.autoversioncheck = true;
    s.PageS = v.text(710);
    s.listBoxTextSize = v.integer(9000);
    if (v.isText(9001, "False"))
        s.showconfirmdialog = false;
    // A stored list width of 164 or less becomes 165.
    s.listBoxWidth = v.number(9002) > 164 ? v.integer(9002) : 165;
    s.findinallnotes = v.isText(9003, "True");
    s.pKeepNotesSorted = v.text(9004);
}

} // namespace interchange
