// Draws the program's pictures: icon.png (the window icon, 256 × 256), icon.ico (the Windows program's and
// installer's icon, 16 to 256 px) and logo.png (the mark and the name "Corvane", shown 44 px high in the
// header and 280 px wide in the About dialog). The mark is a receipt with three cost bars on an orange tile.
// Run by scripts/draw-assets; usage: draw_assets <output folder>.
#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QtMath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const QColor ACCENT(0xF5, 0x8A, 0x1F);

// The mark in a 256-unit square; the caller's transform places and scales it.
void draw_mark(QPainter& p) {
    // Tile: the accent, a shade lighter at the top so it does not look flat.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 56, 56);
    QLinearGradient tile_fill(0, 8, 0, 248);
    tile_fill.setColorAt(0, QColor(0xF8, 0x9C, 0x3E));
    tile_fill.setColorAt(1, QColor(0xEE, 0x7E, 0x12));
    p.fillPath(tile, tile_fill);

    // Receipt: a sheet whose lower edge is torn into teeth. Edges and bars lie on the 16-unit grid, which is
    // the pixel grid of the 16 px icon (and every other pixel of the 32 px one), so they stay sharp there.
    const double left = 64, right = 192, top = 48, bottom = 208, tooth = 16, depth = 14;
    QPainterPath sheet;
    sheet.moveTo(left, top + 10);
    sheet.quadTo(left, top, left + 10, top);
    sheet.lineTo(right - 10, top);
    sheet.quadTo(right, top, right, top + 10);
    sheet.lineTo(right, bottom);
    for (double x = right; x > left + 0.1; x -= 2 * tooth) {
        sheet.lineTo(x - tooth, bottom + depth);
        sheet.lineTo(x - 2 * tooth, bottom);
    }
    sheet.closeSubpath();

    // A soft shadow below the sheet, then the sheet.
    p.save();
    p.translate(0, 6);
    p.fillPath(sheet, QColor(0x7A, 0x36, 0x00, 70));
    p.restore();
    p.fillPath(sheet, Qt::white);

    // Content: a heading line, then three horizontal cost bars, longest first, as the summary chart draws
    // them; the first stacks a second category on its end, like the chart's segments.
    const QColor ink(0x2B, 0x30, 0x3B);
    const double inset = 80, line = 16, radius = 4;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(inset, 64, 64, line), radius, radius);
    const double bars[][2] = {{96, 96}, {128, 64}, {160, 48}};  // top, length
    p.setBrush(ACCENT);
    for (const auto& bar : bars) p.drawRoundedRect(QRectF(inset, bar[0], bar[1], line), radius, radius);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(inset + 64, 96, 32, line), radius, radius);
    p.fillRect(QRectF(inset + 64, 96, radius, line), ink);
}

QImage icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    draw_mark(p);
    return image;
}

// The mark and the name beside it, height px high; the name in the accent, which reads on both the dark
// (#14171d) and the light (#f6f7f9) window.
QImage logo(int height) {
    const double unit = height / 132.0;
    QFont font(QStringLiteral("Noto Sans"));
    font.setWeight(QFont::Bold);
    font.setPixelSize(qRound(74 * unit));
    font.setLetterSpacing(QFont::PercentageSpacing, 98);
    QPainterPath name;
    name.addText(0, 0, font, QStringLiteral("Corvane"));
    const QRectF ink = name.boundingRect();

    const double mark = height;  // the mark fills the height
    const double gap = 22 * unit;
    const int width = qCeil(mark + gap + ink.width() + 4 * unit);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.scale(mark / 256.0, mark / 256.0);
    draw_mark(p);
    p.restore();
    // The name's capital stands centred on the tile (8..248 of 256 units), its baseline under it.
    const double cap_top = ink.top();  // "C" reaches the top of the ink
    const double cap_height = -cap_top;
    const double baseline = (height - cap_height) / 2 + cap_height;
    p.translate(mark + gap - ink.left(), baseline);
    p.fillPath(name, ACCENT);
    return image;
}

// The sizes Windows asks an icon for: Explorer's views, the Start menu, the taskbar and title bar at 100 to
// 200 % scale, and the installer.
const int ICO_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

void put16(QByteArray& out, std::uint16_t v) {
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray& out, std::uint32_t v) {
    put16(out, std::uint16_t(v & 0xFFFF));
    put16(out, std::uint16_t(v >> 16));
}

// An ICO file: a header, one 16-byte directory entry per size, then each size's picture as a PNG, which
// Windows reads in an ICO since Vista. Written here because Qt's ICO writer stores a single picture.
QByteArray ico() {
    std::vector<QByteArray> pngs;
    for (const int size : ICO_SIZES) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!icon(size).save(&buffer, "PNG")) return {};
        pngs.push_back(png);
    }
    QByteArray out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, std::uint16_t(pngs.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        const int size = ICO_SIZES[i];
        out.append(char(size == 256 ? 0 : size));  // width and height; 0 stands for 256
        out.append(char(size == 256 ? 0 : size));
        out.append(char(0));  // no palette
        out.append(char(0));  // reserved
        put16(out, 1);        // colour planes
        put16(out, 32);       // bits per pixel
        put32(out, std::uint32_t(pngs[i].size()));
        put32(out, offset);
        offset += std::uint32_t(pngs[i].size());
    }
    for (const QByteArray& png : pngs) out.append(png);
    return out;
}

bool save_bytes(const QByteArray& bytes, const QString& path) {
    QSaveFile file(path);
    if (!bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
        file.commit())
        return true;
    std::fprintf(stderr, "draw_assets: cannot write %s\n", qPrintable(path));
    return false;
}

bool save(const QImage& image, const QString& path) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "draw_assets: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_assets <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const bool ok = save(icon(256), out.filePath(QStringLiteral("icon.png"))) &&
                    save_bytes(ico(), out.filePath(QStringLiteral("icon.ico"))) &&
                    save(logo(132), out.filePath(QStringLiteral("logo.png")));
    return ok ? 0 : 1;
}
