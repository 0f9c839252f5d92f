#pragma once

#include "platform/Pacer.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace ctl {

// A label that paints itself in the colours of its state: normal, disabled, pressed (mouse down)
// and mouse-over. Setters store the value and schedule one repaint for the next frame only when the
// value changed; nothing touches palettes or layouts, so rewriting captions and colours is cheap.
// A new caption is told to assistive technology with that frame too.
// A state without its own colour, font or gradient shows the normal state's.
class XPLabel : public QWidget, private Paced
{
    Q_OBJECT
public:
    enum State { Normal, Disabled, Down, Over, StateCount };

    explicit XPLabel(QWidget* parent = nullptr);

    const QString& Caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Normal and disabled colours, as the program reads and writes them.
    QColor forecolor() const { return foreColor(Normal); }
    QColor backcolor() const { return backColor(Normal); }
    QColor forecolordis() const { return foreColor(Disabled); }
    QColor backcolordis() const { return backColor(Disabled); }
    void setForecolor(QColor c) { setColor(m_fore[Normal], c); }
    void setBackcolor(QColor c) { setColor(m_back[Normal], c); }
    void setForecolordis(QColor c) { setColor(m_fore[Disabled], c); }
    void setBackcolordis(QColor c) { setColor(m_back[Disabled], c); }

    // Stored settings of the layout.
    void setStateColors(State state, QColor fore, QColor back);
    void setStateFont(State state, const QFont& font);
    void setGradient(State state, QColor from, QColor to);           // top to bottom
    void setLabelstyle(int style) { setInt(m_labelstyle, style); }   // 1: gradient background
    void setBackstyle(int style);                                    // 0 transparent, 1 opaque
    void setBorderstyle(int style) { setInt(m_borderstyle, style); } // 1: a border
    void setCaptionalign(int code);                                  // 0-8: rows top/middle/bottom x left/centre/right
    void setWordwrap(bool wrap);
    void setEnabledState(bool enabled) { setEnabled(enabled); } // the layout's "enabled"
    // A clickable label presents itself to assistive technology as a button that can be pressed.
    void setClickable(bool clickable) { m_clickable = clickable; }
    bool isClickable() const { return m_clickable; }

    State currentState() const;
    QColor foreColor(State s) const;
    QColor backColor(State s) const;
    QFont stateFont(State s) const { return m_fontSet & (1u << s) ? m_font[s] : m_font[Normal]; }
    int labelstyle() const { return m_labelstyle; }
    int backstyle() const { return m_backstyle; }
    int borderstyle() const { return m_borderstyle; }
    int captionalign() const { return m_captionalign; }
    bool wordwrap() const { return m_wordwrap; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void setColor(QColor& slot, QColor c);
    void setInt(int& slot, int value);
    void applyPaced() override { update(); }
    void announcePaced() override;
    QColor gradientColor(const QColor (&colors)[StateCount], State s) const;
    const QPixmap& gradient(State s);

    QString m_caption;
    QColor m_fore[StateCount];
    QColor m_back[StateCount];
    QColor m_gradFrom[StateCount];
    QColor m_gradTo[StateCount];
    QFont m_font[StateCount];
    unsigned m_fontSet = 1u << Normal;
    QPixmap m_gradCache; // the background of labelstyle 1, for m_cacheFrom/m_cacheTo at the widget's size
    QColor m_cacheFrom, m_cacheTo;
    int m_labelstyle = 0;
    int m_backstyle = 1;
    int m_borderstyle = 0;
    int m_captionalign = 4;
    int m_textFlags = 0;
    bool m_wordwrap = true;
    bool m_clickable = false;
    bool m_down = false;
    bool m_over = false;
};

} // namespace ctl
