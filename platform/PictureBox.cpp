/*
 * Keeps a picture box's content in an image of its own and copies pixels between such boxes.
 * Drawing goes into canvas(), which first fits the image to the box; drawn() then asks for a
 * repaint, and paintEvent() copies the image to the screen.
 */
#include "platform/PictureBox.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace ctl {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent)
{
    setBorderStyle(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBorderStyle(int style)
{
    setFrameStyle(style == 0 ? QFrame::NoFrame : QFrame::WinPanel | QFrame::Sunken);
}

void PictureBox::setBackColor(QColor color)
{
    m_back = color;
    // Filling wipes whatever was drawn before.
    canvas().fill(m_back);
    drawn();
}

void PictureBox::setPicture(const QImage& picture)
{
    // The box is resized before canvas() is called, so that the image already has the new size
    // when the picture is drawn into it.
    if (m_autoSize)
        resize(picture.size() + QSize(2 * frameWidth(), 2 * frameWidth()));
    QPainter p(&canvas());
    p.drawImage(0, 0, picture);
    p.end();
    drawn();
}

const QImage& PictureBox::image()
{
    return canvas();
}

QImage& PictureBox::canvas()
{
    // Follows the inner area; hidden boxes get no resize events.
    const QSize inner = contentsRect().size().expandedTo(QSize(0, 0));
    // The old content stays at the top left; area gained shows the back colour and area lost is
    // cut off.
    if (m_image.size() != inner) {
        QImage resized(inner, QImage::Format_RGB32);
        resized.fill(m_back);
        if (!m_image.isNull()) {
            QPainter p(&resized);
            p.drawImage(0, 0, m_image);
        }
        m_image = resized;
    }
    return m_image;
}

void PictureBox::drawn()
{
    // One repaint however many blocks are drawn before it.
    if (m_updatePending || !isVisible())
        return;
    m_updatePending = true;
    update(contentsRect());
}

void PictureBox::showEvent(QShowEvent* event)
{
    if (!m_autoRedraw)
        canvas().fill(m_back);
    m_updatePending = false; // showing repaints the whole box
    QFrame::showEvent(event);
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    m_updatePending = false;
    QFrame::paintEvent(event);
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), canvas());
}

int BitBlt(PictureBox* dest, int x, int y, int w, int h, PictureBox* src, int xSrc, int ySrc, uint32_t rop)
{
    if (!dest || !src || rop != SRCCOPY)
        return 0;
    // Both images are fetched before clipping, so the limits below are the boxes' present sizes.
    const QImage& from = src->canvas();
    QImage& to = dest->canvas();
    // 64 bits: a drifted position may lie far outside.
    long long sx = xSrc, sy = ySrc, dx = x, dy = y, cw = w, ch = h;
    // Moves a negative start to 0, shifts its partner by as much and shortens the extent: xSrc -3,
    // x 10 and w 8 become 0, 13 and 5. Start and extent change together, so a later clip keeps the
    // bounds set by an earlier one.
    const auto clip = [&](long long& a, long long& b, long long& extent, long long limitA) {
        if (a < 0) {
            b -= a;
            extent += a;
            a = 0;
        }
        extent = std::min(extent, limitA - a);
    };
    clip(sx, dx, cw, from.width());
    clip(sy, dy, ch, from.height());
    clip(dx, sx, cw, to.width());
    clip(dy, sy, ch, to.height());
    // Nothing left to copy still counts as success; 0 is kept for a missing box or another raster
    // operation.
    if (cw <= 0 || ch <= 0)
        return 1;
    for (long long row = 0; row < ch; ++row) {
        // The canvas format has 4 bytes a pixel, hence the factor.
        const uchar* in = from.constScanLine(int(sy + row)) + sx * 4;
        uchar* out = to.scanLine(int(dy + row)) + dx * 4;
        std::memmove(out, in, size_t(cw) * 4);
    }
    dest->drawn();
    return 1;
}

} // namespace ctl
