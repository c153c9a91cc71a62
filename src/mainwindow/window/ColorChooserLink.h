// The style bar's Other... colour reaching the colour chooser above the main
// window, which edits the selection colour of `view`.
#pragma once

#include "mainwindow/style/StyleBar.h"
#include "mainwindow/window/WindowLinks.h"

namespace mainwindow::window {

class ColorChooserLink final : public mainwindow::style::SelectionColorChooser
{
public:
    explicit ColorChooserLink(ColorChooserView &view) : m_view(view) {}
    void chooseSelectionColor() override { windowLinks().chooseSelectionColor(m_view); }

private:
    ColorChooserView &m_view;
};

} // namespace mainwindow::window
