#pragma once

#include "platform/Pacer.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QPushButton>
#include <QWidget>

namespace ctl {

// Drop-down list. Click is raised when the user chooses an entry, and also when ListIndex is written.
class XPCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit XPCombo(QWidget* parent = nullptr);
    void AddItem(const QString& text) { addItem(text); }
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int index);

signals:
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Progress bar filled to Value / Max, painted from valuecolordark at the edges to valuecolorbright
// in the middle. Value and Max reach the screen, and Value assistive technology, at most once a frame.
class XPProgress : public QWidget, private Paced
{
    Q_OBJECT
public:
    explicit XPProgress(QWidget* parent = nullptr);
    float Max() const { return m_max; }
    float Value() const { return m_value; }
    void setMax(float max);
    void setValue(float value);
    void setColors(QColor bright, QColor dark);
    // The filled share of the bar, 0 to 1; 0 while Max is not positive.
    double fraction() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void applyPaced() override { update(); }
    void announcePaced() override;
    float m_max = 0;
    float m_value = 0;
    QColor m_bright{0x80, 0xFF, 0xFF};
    QColor m_dark{0x00, 0x00, 0xFF};
};

// Push button with the caption's access key; the font changes under the mouse and while pressed.
class XPButton : public QPushButton
{
    Q_OBJECT
public:
    explicit XPButton(QWidget* parent = nullptr);
    void setStateFonts(const QFont& normal, const QFont& over, const QFont& down);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QFont m_normal, m_over, m_down;
    bool m_hover = false;
};

// Captioned container frame. It is only placed; no code changes it after the layout.
class XPFrame : public QWidget
{
    Q_OBJECT
public:
    explicit XPFrame(QWidget* parent = nullptr);
    void setCaption(const QString& caption)
    {
        m_caption = caption;
        update();
    }
    void setCaptionFont(const QFont& font)
    {
        m_font = font;
        update();
    }
    void setForecolor(QColor c)
    {
        m_fore = c;
        update();
    }
    void setBordercolor(QColor c)
    {
        m_border = c;
        update();
    }
    void setBackcolor(QColor c);
    // 0: no border and no caption.
    void setBorderstyle(int style)
    {
        m_borderstyle = style;
        update();
    }
    const QString& caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_caption;
    QFont m_font;
    QColor m_fore{0x00, 0x46, 0xD5};
    QColor m_border{0xBF, 0xB8, 0xBF};
    QColor m_back;
    int m_borderstyle = 1;
};

} // namespace ctl
