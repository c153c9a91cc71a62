// Style runs for tests, built by naming the styles they set instead of
// positional initialisers. Store-linking tests only.
#pragma once

#include "store/StyleRun.h"

namespace testenv {

// testenv::styleRun("text").bold().size(14).font("Arial") is a
// store::StyleRun with that text and style; anything left unset keeps
// store::StyleRun's default (plain, 12 points, black, no font name).
class StyleRunBuilder
{
public:
    explicit StyleRunBuilder(const QString &text) { m_run.text = text; }
    StyleRunBuilder &bold(bool on = true)
    {
        m_run.bold = on;
        return *this;
    }
    StyleRunBuilder &italic(bool on = true)
    {
        m_run.italic = on;
        return *this;
    }
    StyleRunBuilder &underline(bool on = true)
    {
        m_run.underline = on;
        return *this;
    }
    StyleRunBuilder &size(int points)
    {
        m_run.size = points;
        return *this;
    }
    StyleRunBuilder &font(const QString &name)
    {
        m_run.font = name;
        return *this;
    }
    StyleRunBuilder &color(store::Rgb color)
    {
        m_run.color = color;
        return *this;
    }
    operator store::StyleRun() const { return m_run; }

private:
    store::StyleRun m_run;
};

inline StyleRunBuilder styleRun(const QString &text = QString())
{
    return StyleRunBuilder(text);
}

} // namespace testenv
