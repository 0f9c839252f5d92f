#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <cstdint>

namespace ctl {

// A picture box: an optional sunken border of two pixels around an inner area that is measured in
// pixels and holds an image of what was drawn into it. With AutoRedraw the image is kept whatever
// happens to the window; without it, what was drawn is gone when the window system repaints the
// box on showing it, and the background shows until something is drawn again.
class PictureBox : public QFrame
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    // 0 none, 1 the sunken border.
    void setBorderStyle(int style);
    void setBackColor(QColor color); // clears the inner area to it
    void setAutoRedraw(bool autoRedraw) { m_autoRedraw = autoRedraw; }
    // With AutoSize the box takes the picture's size.
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    // Draws the picture at the top left of the inner area, over the background.
    void setPicture(const QImage& picture);
    int ScaleWidth() const { return contentsRect().width(); }
    int ScaleHeight() const { return contentsRect().height(); }
    // What the inner area holds.
    const QImage& image();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend int BitBlt(PictureBox*, int, int, int, int, PictureBox*, int, int, uint32_t);
    QImage& canvas();
    void drawn();

    QImage m_image;
    QColor m_back{Qt::white};
    bool m_autoRedraw = false;
    bool m_autoSize = false;
    bool m_updatePending = false;
};

inline constexpr uint32_t SRCCOPY = 0x00CC0020;

// Copies the w x h block at (xSrc, ySrc) of the source's inner area to (x, y) of the destination's,
// clipped to both; the rest of the destination is left as it is. SRCCOPY is the one raster
// operation. Returns 0 for another one, else 1.
int BitBlt(PictureBox* dest, int x, int y, int w, int h, PictureBox* src, int xSrc, int ySrc, uint32_t rop);

} // namespace ctl
