// The slider's drawn looks and the canvas under them, painted onto images.
// Every property has its own colour, so each pixel tells who drew it.
#include "controls/gdi_canvas.h"
#include "controls/slider_painting.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <utility>

using namespace orvanta;

namespace {

// Role serves as the index into both arrays below, so an entry added here needs a colour and a
// name at the same position there. Sentinel is what paint() fills a new image with, and a pixel
// that still carries it was not drawn on.
enum Role { Sentinel, Background, Thumb, Track, Light, Shadow, Border, Ink };
// describe() reports the first match, so no two colours here may be equal, nor may one equal the
// inverse of another. Background, for instance, inverts from 192 to 63 in each channel, and no
// other role uses 63.
constexpr TColor RoleColours[] = {RGB(255, 0, 255),   RGB(192, 192, 192), RGB(48, 144, 240), RGB(240, 240, 64),
                                  RGB(248, 240, 224), RGB(96, 96, 96),    RGB(32, 16, 0),    RGB(160, 0, 32)};
const char* const RoleNames[] = {"sentinel", "background", "thumb", "track", "light", "shadow", "border", "ink"};

// Repacks the channels, because TColor keeps red in its lowest byte while QRgb keeps blue there.
// qRgb() sets alpha to 255, which is also what pixel() returns for an RGB32 image, so the results
// can be compared directly.
QRgb rgbOf(TColor c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
QRgb rgbOf(Role role)
{
    return rgbOf(RoleColours[role]);
}
// The alpha stays at 255, so an inverted colour still compares equal to a pixel read from an RGB32
// image.
QRgb inverted(QRgb c)
{
    return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
}

// A pixel expected to carry a role's colour, or its inverse under a focus
// rectangle.
struct Probe {
    QPoint at;
    Role role;
    bool inverted = false;
};
using Probes = QList<Probe>;

// Gives all the points the same role and inversion. The data functions join several such lists
// with + to describe one picture.
Probes are(Role role, std::initializer_list<QPoint> points, bool inverse = false)
{
    Probes list;
    for (QPoint p : points)
        list.append({p, role, inverse});
    return list;
}
Probes invertedAre(Role role, std::initializer_list<QPoint> points)
{
    return are(role, points, true);
}

// Names a colour by trying each role plain and then inverted, with "~" marking the inverse. A
// colour that matches neither becomes six hex digits, so (1, 2, 3) reads #010203; the mask drops
// the alpha byte first.
QString describe(QRgb c)
{
    for (int r = Sentinel; r <= Ink; ++r) {
        if (c == rgbOf(Role(r)))
            return RoleNames[r];
        if (c == inverted(rgbOf(Role(r))))
            return QStringLiteral("~") + RoleNames[r];
    }
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// The probes a picture fails, each with its place and both colours by name;
// empty when it passes them all.
QString mismatches(const QImage& image, const Probes& probes)
{
    QStringList list;
    for (const Probe& p : probes) {
        // The expected name is built exactly as describe() builds one, since the two are compared
        // as text. A change to the "~" prefix has to be made in both places.
        const QString expected = (p.inverted ? QStringLiteral("~") : QString()) + RoleNames[p.role];
        const QString actual = describe(image.pixel(p.at));
        if (actual != expected)
            list << QStringLiteral("(%1,%2) is %3, not %4").arg(p.at.x()).arg(p.at.y()).arg(actual, expected);
    }
    return list.join(QStringLiteral("; "));
}

// Runs draw on a canvas over the image and returns the result. The image comes in by value and
// painting detaches it from the caller's copy, so focusRect() can still compare with its unpainted
// original afterwards.
QImage paint(const std::function<void(GdiCanvas&)>& draw, QImage image = {}, const QPalette& palette = {})
{
    // Without an image from the caller, the picture is a 160 x 160 field of Sentinel. That is
    // large enough for the probes of the parts, slider and glyph tests.
    if (image.isNull()) {
        image = QImage(160, 160, QImage::Format_RGB32);
        image.fill(rgbOf(Sentinel));
    }
    QPainter painter(&image);
    GdiCanvas canvas(painter, palette);
    draw(canvas);
    // The painter has to finish before the image is returned. Its destructor would run only after
    // the return value had been made, while it was still painting on the image.
    painter.end();
    return image;
}

// In the test colours.
SliderPaintState look(TrackbarLook style, TTrackBarOrientation orientation, TTickMark ticks, TRect thumb,
                      TRect channel = {})
{
    // The client size, focus and glyph fields are not set here. slider() and glyph() fill them in
    // because they call PaintSlider, while parts() calls the painters of single parts directly.
    SliderPaintState s;
    s.Drawstyle = style;
    s.Orientation = orientation;
    s.TickMarks = ticks;
    s.thumb = thumb;
    s.channel = channel;
    s.Color = RoleColours[Background];
    s.thumbcolor = RoleColours[Thumb];
    s.trackcolor = RoleColours[Track];
    s.color_light = RoleColours[Light];
    s.color_shadow = RoleColours[Shadow];
    s.bordercolor = RoleColours[Border];
    return s;
}

// A glyph given as rows of letters: w white, i ink.
TBitmap glyphOf(const QStringList& rows)
{
    // The first row decides the width, so there must be at least one row and no row may be longer
    // than the first. That is why glyph() makes an empty bitmap itself instead of passing an empty
    // list.
    TBitmap glyph(int(rows[0].size()), int(rows.size()), PixelFormat::Bit24);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            glyph.SetPixels(x, y, rows[y][x] == 'w' ? RGB(255, 255, 255) : RoleColours[Ink]);
    return glyph;
}

constexpr auto Special = TrackbarLook::Special;
constexpr auto Flat = TrackbarLook::Flat;
constexpr auto Horizontal = TTrackBarOrientation::trHorizontal;
constexpr auto Vertical = TTrackBarOrientation::trVertical;
constexpr auto Down = TTickMark::tmBottomRight; // the thumb points down or right
constexpr auto Up = TTickMark::tmTopLeft;       // the thumb points up or left
// With ticks on both sides the thumb has no tip and is expected as a plain box. The slider and
// glyph tests use this shape, so their probes need no slanted edges.
constexpr auto Both = TTickMark::tmBoth;

// Tells parts() whether a row is about the channel or the thumb; the painter's function then
// follows from this and the row's Drawstyle.
enum class Part { Channel, Thumb };

} // namespace

// Each test reads its cases from the slot of the same name with _data added, and Qt Test runs it
// once per row. The two are paired by name, and the columns are fetched by name too, so a renamed
// slot or column has to change on both sides.
class TestSliderPainting : public QObject {
    Q_OBJECT

private slots:
    void rectangle_data();
    void rectangle();
    void polyline_data();
    void polyline();
    void focusRect_data();
    void focusRect();
    void brushCopy_data();
    void brushCopy();
    void systemColours_data();
    void systemColours();
    void parts_data();
    void parts();
    void slider_data();
    void slider();
    void glyph_data();
    void glyph();
};

void TestSliderPainting::rectangle_data()
{
    QTest::addColumn<TRect>("r"); // x1, y1, x2, y2
    // Right and bottom are exclusive: this box covers x 2 to 6 and y 3 to 7, a border one pixel
    // wide around a 3 x 3 filling.
    QTest::newRow("box") << TRect{2, 3, 7, 8};
    QTest::newRow("three by three") << TRect{1, 1, 4, 4};
    // Here every pixel lies on an edge, so the pen covers the whole shape and no brush colour may
    // show. The one-column, one-row and one-pixel cases below expect the same.
    QTest::newRow("two by two") << TRect{2, 2, 4, 4};
    QTest::newRow("one column") << TRect{2, 3, 3, 7};
    QTest::newRow("one row") << TRect{2, 3, 8, 4};
    QTest::newRow("one pixel") << TRect{5, 5, 6, 6};
    // With equal left and right edges no pixel is inside, and not even a border line may appear.
    QTest::newRow("no width") << TRect{4, 2, 4, 8};
    QTest::newRow("no height") << TRect{1, 5, 9, 5};
    // Expected to cover 2 to 6 in both directions, exactly as TRect{2, 2, 7, 7} would.
    QTest::newRow("turned round") << TRect{7, 7, 2, 2};
}

void TestSliderPainting::rectangle()
{
    QFETCH(TRect, r);
    const QImage image = paint([&](GdiCanvas& c) {
        c.setPenColor(RoleColours[Border]);
        c.setBrushColor(RoleColours[Thumb]);
        c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    });
    // Corners the other way round give the same rectangle.
    const int x1 = std::min(r.Left, r.Right), x2 = std::max(r.Left, r.Right);
    const int y1 = std::min(r.Top, r.Bottom), y2 = std::max(r.Top, r.Bottom);
    Probes expected;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= x1 && x < x2 && y >= y1 && y < y2;
            // The exclusive sides have their last pixel at x2 - 1 and y2 - 1. When a side is one
            // pixel long, both tests hold for the same pixel, which makes it border rather than
            // filling.
            const bool edge = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
            // All 100 pixels of the corner are probed, including those outside the shape, so a
            // line drawn one pixel too far fails as surely as a missing one.
            expected.append({{x, y}, !inside ? Sentinel : edge ? Border : Thumb});
        }
    QCOMPARE(mismatches(image, expected), QString());
}

void TestSliderPainting::polyline_data()
{
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<QPoint>>("pixels");
    // The last point of a line is left out: from x = 1 to x = 5 the pixels are 1 to 4. Drawn the
    // other way, as in the next row, the line keeps 5 and drops 1, so direction matters.
    QTest::newRow("right") << QList<QPoint>{{1, 1}, {5, 1}} << QList<QPoint>{{1, 1}, {2, 1}, {3, 1}, {4, 1}};
    QTest::newRow("left") << QList<QPoint>{{5, 1}, {1, 1}} << QList<QPoint>{{5, 1}, {4, 1}, {3, 1}, {2, 1}};
    QTest::newRow("up") << QList<QPoint>{{2, 5}, {2, 2}} << QList<QPoint>{{2, 5}, {2, 4}, {2, 3}};
    QTest::newRow("diagonal") << QList<QPoint>{{0, 0}, {3, 3}} << QList<QPoint>{{0, 0}, {1, 1}, {2, 2}};
    // A steep line gets one pixel per row. The exact x is 0.33 at y = 1 and 0.67 at y = 2, which
    // round to columns 0 and 1.
    QTest::newRow("steep") << QList<QPoint>{{0, 0}, {1, 3}} << QList<QPoint>{{0, 0}, {0, 1}, {1, 2}};
    // Half-way between two rows at x = 2 takes the lower row, in both directions.
    QTest::newRow("shallow, tie") << QList<QPoint>{{0, 0}, {4, 1}} << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    QTest::newRow("shallow, tie, drawn back")
        << QList<QPoint>{{4, 1}, {0, 0}} << QList<QPoint>{{4, 1}, {3, 1}, {2, 1}, {1, 0}};
    // In a steep line a tie takes the right-hand column: x is 2.5 at y = 1 and becomes 3, then 1.5
    // at y = 3 and becomes 2.
    QTest::newRow("steep, tie, going left")
        << QList<QPoint>{{3, 0}, {1, 4}} << QList<QPoint>{{3, 0}, {3, 1}, {2, 2}, {2, 3}};
    // The corner (4,1) is missing from the first segment as its end, but the second segment draws
    // it as its start. Only the end of the whole line stays open, here (4,3).
    QTest::newRow("corner") << QList<QPoint>{{1, 1}, {4, 1}, {4, 3}}
                            << QList<QPoint>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}};
    // A line that returns to its start has no gap, because the omitted last point is the first
    // segment's starting pixel.
    QTest::newRow("closed") << QList<QPoint>{{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}
                            << QList<QPoint>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}};
    // The start is also the omitted end, so nothing is drawn.
    QTest::newRow("zero length") << QList<QPoint>{{2, 2}, {2, 2}} << QList<QPoint>{};
    QTest::newRow("one point") << QList<QPoint>{{2, 2}} << QList<QPoint>{};
}

void TestSliderPainting::polyline()
{
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QPoint>, pixels);
    const QImage image = paint([&](GdiCanvas& c) {
        c.setPenColor(RoleColours[Border]);
        c.Polyline(std::span<const QPoint>(points.constData(), points.size()));
    });
    // Collects every changed pixel of the top left 8 x 8 square, so pixels drawn by mistake show
    // up as well. Points in the data have to stay within that square to be seen.
    QList<QPoint> drawn;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (image.pixel(x, y) != rgbOf(Sentinel))
                drawn.append({x, y});
    // The rows of data list pixels in drawing order, while the scan above finds them row by row.
    // Sorting by y and then x puts both in the same order for the comparison of whole lists.
    const auto byRow = [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); };
    std::sort(pixels.begin(), pixels.end(), byRow);
    QCOMPARE(drawn, pixels);
    // The scan only asked whether a pixel differs from Sentinel, so the pen's colour is checked
    // separately.
    for (QPoint p : drawn)
        QCOMPARE(describe(image.pixel(p)), QStringLiteral("border"));
}

void TestSliderPainting::focusRect_data()
{
    QTest::addColumn<TRect>("r");
    QTest::newRow("box") << TRect{1, 2, 8, 7};
    // With sides of 4 pixels the corners differ: the offsets of (2,1) and (5,4) add up to 0 and 6
    // and give dots, while (5,1) and (2,4) both add up to 3 and stay untouched. In the box above,
    // with sides 7 and 5, all four corners are dots.
    QTest::newRow("even sides") << TRect{2, 1, 6, 5};
    QTest::newRow("one column") << TRect{3, 1, 4, 6};
    QTest::newRow("one row") << TRect{1, 3, 7, 4};
    QTest::newRow("one pixel") << TRect{4, 4, 5, 5};
    QTest::newRow("empty") << TRect{4, 2, 4, 6};
}

void TestSliderPainting::focusRect()
{
    QFETCH(TRect, r);
    // Every pixel starts with a colour of its own, so a dot must be the inverse of exactly what
    // lay under it and cannot pass as a fixed colour. Blue 77 inverts to 178, so a dot differs
    // from its original everywhere.
    QImage before(10, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            before.setPixel(x, y, qRgb(x * 25, y * 25, 77));

    const auto draw = [&](GdiCanvas& c) { c.DrawFocusRect(r); };
    const QImage once = paint(draw, before);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
            const bool border = x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1;
            // The dots alternate from the rectangle's own top left corner, not from the canvas
            // origin, so moving the rectangle moves the pattern with it. Pixels that are no dots
            // must keep their colour.
            const bool dot = inside && border && (x - r.Left + y - r.Top) % 2 == 0;
            QCOMPARE(once.pixel(x, y), dot ? inverted(before.pixel(x, y)) : before.pixel(x, y));
        }
    // Inverting twice gives the original back, so drawing the rectangle a second time has to
    // remove it completely.
    QCOMPARE(paint(draw, once), before);
}

void TestSliderPainting::brushCopy_data()
{
    // Letters: . untouched, a c d plain colours, k the key colour, B the brush.
    QTest::addColumn<QRect>("src");
    QTest::addColumn<TRect>("dest");
    QTest::addColumn<QStringList>("expected");
    // The source is the 3 x 2 bitmap that brushCopy() builds from the rows "akc" and "dak". Key
    // pixels are expected as the brush colour wherever they land.
    const QRect whole(0, 0, 3, 2);
    QTest::newRow("same size") << whole << TRect{1, 1, 4, 3} << QStringList{".....", ".aBc.", ".daB.", "....."};
    // The source starts at column 1 and reads "kc" over "ak". Each of its pixels becomes a 2 x 2
    // block, with k turned into B.
    QTest::newRow("part, doubled") << QRect(1, 0, 2, 2) << TRect{0, 0, 4, 4}
                                   << QStringList{"BBcc", "BBcc", "aaBB", "aaBB"};
    // Five pixels share three source columns. Their centres fall at 0.3, 0.9, 1.5, 2.1 and 2.7 in
    // the source, which selects columns 0, 0, 1, 2 and 2, or a a k c c.
    QTest::newRow("stretched unevenly") << QRect(0, 0, 3, 1) << TRect{0, 0, 5, 1} << QStringList{"aaBcc"};
    // The centre of the only destination pixel falls at (1.5, 1) in the source, which selects
    // column 1 of the second row, an a. An average of several pixels would match none of the
    // letters.
    QTest::newRow("shrunk to the centre pixel") << whole << TRect{1, 1, 2, 2} << QStringList{"...", ".a.", "..."};
    QTest::newRow("empty destination") << whole << TRect{2, 1, 2, 3} << QStringList{"...", "...", "..."};
}

void TestSliderPainting::brushCopy()
{
    QFETCH(QRect, src);
    QFETCH(TRect, dest);
    QFETCH(QStringList, expected);
    // The table is used both ways: letters to colours for the bitmap and colours to letters for
    // the result, so its colours must differ. Since k is listed too, a key pixel that was copied
    // unchanged shows as k in the failure message.
    const QHash<QChar, QRgb> colours{{'.', rgbOf(Sentinel)}, {'a', rgbOf(Shadow)},       {'c', rgbOf(Track)},
                                     {'d', rgbOf(Border)},   {'k', qRgb(255, 255, 255)}, {'B', rgbOf(Thumb)}};
    const QStringList bitmapRows{"akc", "dak"};
    QImage bitmap(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            bitmap.setPixel(x, y, colours[bitmapRows[y][x]]);

    // The image has exactly the size of the expected picture, so every pixel is compared,
    // including the untouched frame around the destination.
    QImage image(int(expected[0].size()), int(expected.size()), QImage::Format_RGB32);
    image.fill(rgbOf(Sentinel));
    image = paint(
        [&](GdiCanvas& c) {
            c.setBrushColor(RoleColours[Thumb]);
            c.BrushCopy(dest, bitmap, src, qRgb(255, 255, 255));
        },
        image);
    QStringList actual;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        // A colour that is in no table entry, such as a blend made by smooth scaling, becomes a
        // question mark.
        for (int x = 0; x < image.width(); ++x)
            row += colours.key(image.pixel(x, y), '?');
        actual << row;
    }
    QCOMPARE(actual, expected);
}

namespace {

// Every role of every group its own colour, so a wrong role or group shows.
QPalette distinctPalette()
{
    QPalette palette;
    // Red and blue follow the role and green follows the group. Active Button, role 1 of group 0,
    // is (12, 30, 240), while disabled Text, role 6 of group 1, is (72, 90, 190).
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            palette.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                             QColor(r * 12, g * 60 + 30, 250 - r * 10));
    return palette;
}

} // namespace

void TestSliderPainting::systemColours_data()
{
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<QColor>("expected");
    const QPalette p = distinctPalette();
    const auto active = [&](QPalette::ColorRole role) { return p.color(QPalette::Active, role); };
    // An upper byte of 0xFF marks a system colour, and the low byte is its index. The expected
    // values come from the active group, except for gray text.
    QTest::newRow("window") << TColor{0xFF000005} << active(QPalette::Base);
    QTest::newRow("window text") << TColor{0xFF000008} << active(QPalette::Text);
    QTest::newRow("highlight") << TColor{0xFF00000D} << active(QPalette::Highlight);
    QTest::newRow("highlighted text") << TColor{0xFF00000E} << active(QPalette::HighlightedText);
    QTest::newRow("button face") << clBtnFace << active(QPalette::Button);
    QTest::newRow("button shadow") << clBtnShadow << active(QPalette::Dark);
    // The only row that expects the Disabled group. Taking Text from the active group would differ
    // in green, 30 instead of 90.
    QTest::newRow("gray text") << TColor{0xFF000011} << p.color(QPalette::Disabled, QPalette::Text);
    QTest::newRow("button text") << TColor{0xFF000012} << active(QPalette::ButtonText);
    QTest::newRow("button highlight") << clBtnHighlight << active(QPalette::Light);
    QTest::newRow("dark 3D shadow") << TColor{0xFF000015} << active(QPalette::Shadow);
    QTest::newRow("light 3D edge") << TColor{0xFF000016} << active(QPalette::Midlight);
    QTest::newRow("tooltip text") << TColor{0xFF000017} << active(QPalette::ToolTipText);
    QTest::newRow("tooltip background") << TColor{0xFF000018} << active(QPalette::ToolTipBase);
    // An index without a palette role of its own falls back to the button colour.
    QTest::newRow("unknown index") << TColor{0xFF000063} << active(QPalette::Button);
    // A plain colour has red in its lowest byte, so 0x00336699 has red 0x99, green 0x66 and blue
    // 0x33.
    QTest::newRow("plain") << TColor{0x00336699} << QColor(0x99, 0x66, 0x33);
    QTest::newRow("plain black") << clBlack << QColor(0, 0, 0);
}

void TestSliderPainting::systemColours()
{
    QFETCH(TColor, colour);
    QFETCH(QColor, expected);
    const QPalette palette = distinctPalette();
    // The canvas exists only while paint() runs its callback, so the resolved colour is carried
    // out in a variable of the test.
    QColor resolved;
    const QImage image = paint(
        [&](GdiCanvas& c) {
            resolved = c.resolve(colour);
            c.setPenColor(colour);
            c.setBrushColor(colour);
            // In a 3 x 3 rectangle the corner comes from the pen and the centre, the one pixel
            // inside, from the brush. The two pixel checks below therefore cover both setters.
            c.Rectangle(0, 0, 3, 3);
        },
        {}, palette);
    QCOMPARE(resolved, expected);
    QCOMPARE(image.pixel(0, 0), expected.rgb());
    QCOMPARE(image.pixel(1, 1), expected.rgb());
}

void TestSliderPainting::parts_data()
{
    QTest::addColumn<Part>("part");
    QTest::addColumn<SliderPaintState>("state");
    QTest::addColumn<Probes>("probes");
    // The thumb shapes have odd and even widths and different offsets, so a rounding mistake or a
    // mix-up of size and position moves at least one probe. This one is 11 wide and 20 high.
    const TRect wide{10, 2, 21, 22}; // a horizontal thumb
    const TRect tall{2, 10, 22, 21}; // a vertical thumb
    const TRect lower{10, 8, 20, 28};
    const TRect further{4, 10, 26, 20};
    const TRect groove{8, 10, 142, 14};
    // A vertical channel's box is (Left + 8, Top - 8, Bottom, Right - 4) for
    // Special and (Left + 8, Top, Bottom, Right - 1) for Flat.
    const TRect upright{2, 16, 146, 14};

    // Rectangles (8,10,142,14), (9,11,141,13), (10,12,141,13) and
    // (10,12,140,12): too thin for the track to show.
    QTest::newRow("special channel") << Part::Channel << look(Special, Horizontal, Down, wide, groove)
                                     << are(Border, {{8, 10}, {141, 10}, {8, 13}, {141, 13}, {75, 10}, {75, 13}}) +
                                            are(Shadow, {{9, 11}, {140, 11}, {9, 12}, {75, 11}}) +
                                            are(Light, {{10, 12}, {75, 12}, {140, 12}}) +
                                            are(Sentinel, {{142, 12}, {75, 14}, {7, 12}, {75, 9}});
    // Ten rows leave room for the track. The last two rectangles are (10,12,141,19) and
    // (10,12,140,18), so the track covers x 10 to 139 and y 12 to 17, and the light edge remains
    // visible at x = 140 and y = 18.
    QTest::newRow("special channel, deep")
        << Part::Channel << look(Special, Horizontal, Down, wide, {8, 10, 142, 20})
        << are(Border, {{8, 19}, {141, 19}}) + are(Shadow, {{9, 11}, {9, 18}, {140, 11}}) +
               are(Light, {{140, 12}, {140, 18}, {10, 18}}) + are(Track, {{10, 12}, {139, 17}, {75, 15}}) +
               are(Sentinel, {{142, 15}, {75, 20}});
    // The rectangle holds the channel sideways: Right, 146, gives the lower end and Bottom, 14,
    // the right side. The box becomes (10,8,14,142), and its four columns are border, shadow,
    // light and border.
    QTest::newRow("special channel, vertical")
        << Part::Channel << look(Special, Vertical, Down, tall, upright)
        << are(Border, {{10, 8}, {13, 141}, {10, 75}, {13, 8}}) + are(Shadow, {{11, 9}, {12, 9}, {11, 140}}) +
               are(Light, {{12, 10}, {12, 140}}) + are(Sentinel, {{14, 75}, {11, 142}, {11, 7}});
    // Rectangles (8,10,141,14), (9,11,141,14) and (9,11,140,13).
    QTest::newRow("flat channel") << Part::Channel << look(Flat, Horizontal, Down, wide, groove)
                                  << are(Shadow, {{8, 10}, {140, 10}, {8, 13}}) +
                                         are(Light, {{9, 13}, {140, 13}, {140, 11}}) +
                                         are(Track, {{9, 11}, {139, 12}, {75, 11}}) +
                                         are(Sentinel, {{141, 12}, {142, 12}, {75, 14}});
    // The same rectangle gives the box (10,16,14,145) here, because the flat look keeps Top and
    // takes 1 from Right. The light line lies on column 13 and row 144, inside the outer shadow
    // line.
    QTest::newRow("flat channel, vertical")
        << Part::Channel << look(Flat, Vertical, Down, tall, upright)
        << are(Shadow, {{10, 16}, {13, 16}, {10, 144}}) + are(Light, {{13, 17}, {11, 144}, {13, 144}}) +
               are(Track, {{11, 17}, {12, 143}}) + are(Sentinel, {{14, 75}, {11, 145}, {11, 15}});

    // Pointed thumbs: the vertices of each edge carry its colour, and the
    // last point of an open edge is left to what lies under it.
    //   outline (10,2),(20,2),(20,13),(15,20),(10,13),(10,2)
    //   light   (19,3),(11,3),(11,13),(16,20)
    //   shadow  (19,4),(19,13),(14,20), crossing the light edge above the tip
    QTest::newRow("special thumb, pointing down")
        << Part::Thumb << look(Special, Horizontal, Down, wide)
        << are(Border, {{10, 2}, {20, 2}, {20, 13}, {15, 20}, {10, 13}}) + are(Light, {{19, 3}, {11, 3}, {11, 13}}) +
               are(Shadow, {{19, 4}, {19, 13}, {15, 19}}) + are(Thumb, {{16, 20}, {14, 20}, {15, 10}, {10, 21}}) +
               are(Sentinel, {{21, 2}, {15, 22}});
    //   outline (21,22),(10,22),(10,7),(15,0),(21,7),(21,22): the tip is
    //           above the thumb rectangle
    //   light   (11,21),(11,7),(16,0)
    //   shadow  (11,21),(20,21),(20,7),(15,1)
    QTest::newRow("special thumb, pointing up")
        << Part::Thumb << look(Special, Horizontal, Up, wide)
        << are(Border, {{21, 22}, {10, 22}, {10, 7}, {15, 0}, {21, 7}}) + are(Light, {{11, 7}, {15, 1}}) +
               are(Shadow, {{11, 21}, {20, 21}, {20, 7}}) + are(Thumb, {{15, 12}, {10, 2}}) +
               are(Sentinel, {{16, 0}, {12, 0}});
    //   outline (2,21),(2,10),(18,10),(22,15),(18,21),(2,21)
    //   light   (3,19),(3,11),(18,11),(22,16)
    //   shadow  (21,15),(18,20),(2,20)
    QTest::newRow("special thumb, pointing right")
        << Part::Thumb << look(Special, Vertical, Down, tall)
        << are(Border, {{2, 21}, {2, 10}, {18, 10}, {22, 15}, {18, 21}, {2, 20}}) +
               are(Light, {{3, 19}, {3, 11}, {18, 11}}) + are(Shadow, {{21, 15}, {18, 20}}) +
               are(Thumb, {{10, 15}, {19, 10}, {21, 10}}) + are(Sentinel, {{22, 16}, {23, 15}});
    // Thumbs of even size away from the corner: the measures come from the
    // thumb's Bottom or Right, not from its height or width, and halves of
    // odd sums round down.
    //   outline (10,8),(19,8),(19,22),(14,25),(10,22),(10,8)
    //   light   (18,9),(11,9),(11,22),(15,25)
    //   shadow  (18,10),(18,22),(14,25)
    QTest::newRow("special thumb, pointing down, even, lower")
        << Part::Thumb << look(Special, Horizontal, Down, lower)
        << are(Border, {{10, 8}, {19, 8}, {19, 22}, {14, 25}, {10, 22}}) + are(Light, {{18, 9}, {11, 9}, {11, 22}}) +
               are(Shadow, {{18, 10}, {18, 22}, {15, 24}}) + are(Thumb, {{15, 25}, {16, 23}, {15, 15}}) +
               are(Sentinel, {{20, 8}, {14, 28}});
    //   outline (20,28),(10,28),(10,15),(14,5),(20,15),(20,28)
    //   light   (11,27),(11,15),(15,5)
    //   shadow  (11,27),(19,27),(19,15),(15,6)
    QTest::newRow("special thumb, pointing up, even, lower")
        << Part::Thumb << look(Special, Horizontal, Up, lower)
        << are(Border, {{20, 28}, {10, 28}, {10, 15}, {14, 5}, {20, 15}}) + are(Light, {{11, 15}, {15, 6}}) +
               are(Shadow, {{11, 27}, {19, 27}, {19, 15}, {19, 14}}) + are(Thumb, {{15, 20}}) +
               are(Sentinel, {{15, 5}, {20, 14}});
    //   outline (4,20),(4,10),(23,10),(26,14),(23,20),(4,20)
    //   light   (5,18),(5,11),(23,11),(26,15)
    //   shadow  (25,14),(23,19),(4,19)
    QTest::newRow("special thumb, pointing right, even, further right")
        << Part::Thumb << look(Special, Vertical, Down, further)
        << are(Border, {{4, 20}, {4, 10}, {23, 10}, {26, 14}, {23, 20}, {26, 15}, {4, 19}}) +
               are(Light, {{5, 18}, {5, 11}, {23, 11}}) + are(Shadow, {{25, 14}, {23, 19}}) +
               are(Thumb, {{24, 10}, {15, 15}}) + are(Sentinel, {{26, 13}, {27, 14}});
    //   outline (26,20),(26,10),(11,10),(4,14),(11,20),(26,20)
    //   light   (25,11),(11,11),(4,15)
    //   shadow  (5,14),(11,19),(25,19),(25,11)
    QTest::newRow("special thumb, pointing left")
        << Part::Thumb << look(Special, Vertical, Up, further)
        << are(Border, {{26, 20}, {26, 10}, {11, 10}, {4, 14}, {11, 20}}) + are(Light, {{11, 11}, {25, 11}}) +
               are(Shadow, {{5, 14}, {11, 19}, {25, 19}}) + are(Thumb, {{4, 15}, {4, 13}, {10, 10}, {15, 15}}) +
               are(Sentinel, {{27, 15}, {3, 14}});
    // The outline covers the full thumb rectangle, with light and shadow one pixel inside it.
    // Light keeps the two corners where they meet, (19,3) and (11,20), so the shadow begins at
    // (19,4) and (12,20).
    QTest::newRow("special thumb, ticks on both sides")
        << Part::Thumb << look(Special, Horizontal, Both, wide)
        << are(Border, {{10, 2}, {20, 2}, {10, 21}, {20, 21}}) + are(Light, {{11, 3}, {19, 3}, {11, 20}}) +
               are(Shadow, {{19, 4}, {12, 20}, {19, 20}}) + are(Thumb, {{12, 4}, {18, 19}}) +
               are(Sentinel, {{21, 2}, {10, 22}});
    // The same nested frames on a lying thumb. Light again keeps both shared corners, here (20,11)
    // and (3,19).
    QTest::newRow("special thumb, vertical, ticks on both sides")
        << Part::Thumb << look(Special, Vertical, Both, tall)
        << are(Border, {{2, 10}, {21, 20}}) + are(Light, {{3, 11}, {20, 11}, {3, 19}}) +
               are(Shadow, {{20, 12}, {4, 19}, {20, 19}}) + are(Thumb, {{4, 12}, {19, 18}}) +
               are(Sentinel, {{22, 10}, {2, 21}});

    // Flat thumbs keep off the thumb rectangle's right column.
    //   fill    (10,2,20,22)
    //   light   (19,2),(10,2),(10,11),(16,20)
    //   shadow  (20,2),(20,12),(15,19)
    QTest::newRow("flat thumb, pointing down")
        << Part::Thumb << look(Flat, Horizontal, Down, wide)
        << are(Light, {{19, 2}, {10, 2}, {10, 11}, {15, 19}}) + are(Shadow, {{20, 2}, {20, 12}}) +
               are(Thumb, {{16, 20}, {15, 10}, {19, 21}}) + are(Sentinel, {{20, 13}, {20, 21}, {21, 2}});
    //   fill    (10,8,19,28)
    //   light   (18,8),(10,8),(10,20),(15,25)
    //   shadow  (19,8),(19,21),(14,24)
    QTest::newRow("flat thumb, pointing down, even, lower")
        << Part::Thumb << look(Flat, Horizontal, Down, lower)
        << are(Light, {{18, 8}, {10, 8}, {10, 20}, {14, 24}}) + are(Shadow, {{19, 8}, {19, 21}, {15, 23}}) +
               are(Thumb, {{15, 25}, {14, 20}}) + are(Sentinel, {{19, 22}, {20, 8}});
    //   light   (10,27),(10,14),(14,5)
    //   shadow  (10,27),(19,27),(19,14),(14,5): neither edge draws the tip
    QTest::newRow("flat thumb, pointing up")
        << Part::Thumb << look(Flat, Horizontal, Up, lower)
        << are(Light, {{10, 14}, {10, 26}}) + are(Shadow, {{10, 27}, {19, 27}, {19, 14}, {18, 13}}) +
               are(Thumb, {{14, 20}}) + are(Sentinel, {{14, 5}, {19, 13}});
    //   light   (4,19),(4,10),(22,10),(25,14)
    //   shadow  (25,14),(22,19),(4,19)
    QTest::newRow("flat thumb, pointing right")
        << Part::Thumb << look(Flat, Vertical, Down, further)
        << are(Light, {{4, 19}, {4, 10}, {22, 10}}) + are(Shadow, {{25, 14}, {22, 19}}) +
               are(Thumb, {{23, 10}, {15, 15}}) + are(Sentinel, {{25, 13}, {25, 15}});
    //   light   (25,10),(10,10),(4,14)
    //   shadow  (4,14),(10,19),(25,19),(25,10)
    QTest::newRow("flat thumb, pointing left")
        << Part::Thumb << look(Flat, Vertical, Up, further)
        << are(Light, {{25, 10}, {10, 10}}) + are(Shadow, {{4, 14}, {10, 19}, {25, 19}, {25, 11}}) +
               are(Thumb, {{9, 10}, {4, 13}, {4, 15}, {15, 15}}) + are(Sentinel, {{26, 15}});
    // There is no dark outline, so light and shadow form the outer edge. The thumb rectangle
    // reaches x = 20, but the drawn box ends at x = 19 and column 20 stays untouched.
    QTest::newRow("flat thumb, ticks on both sides")
        << Part::Thumb << look(Flat, Horizontal, Both, wide)
        << are(Light, {{10, 2}, {19, 2}, {10, 21}}) + are(Shadow, {{19, 3}, {11, 21}, {19, 21}}) +
               are(Thumb, {{11, 3}, {18, 20}}) + are(Sentinel, {{20, 10}, {10, 22}});
}

void TestSliderPainting::parts()
{
    QFETCH(Part, part);
    QFETCH(SliderPaintState, state);
    QFETCH(Probes, probes);
    const bool special = state.Drawstyle == Special;
    const QImage image = paint([&](GdiCanvas& c) {
        // The brush the step before leaves.
        if (part == Part::Channel) {
            // The channel is painted with the background brush in place, so a channel that forgot
            // to set its own brush would be filled with Background where the probes expect Track.
            c.setBrushColor(state.Color);
            special ? PaintSpecialChannel(c, state) : PaintFlatChannel(c, state);
        } else {
            // In the same way a thumb that relied on the brush it finds would be filled with the
            // track colour, and its Thumb probes would fail.
            c.setBrushColor(state.trackcolor);
            special ? PaintSpecialThumb(c, state) : PaintFlatThumb(c, state);
        }
    });
    QCOMPARE(mismatches(image, probes), QString());
}

void TestSliderPainting::slider_data()
{
    // A 60 x 30 slider with its thumb against the left edge, where the focus
    // rectangle runs over it.
    QTest::addColumn<TrackbarLook>("style");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("drawFocusRect");
    QTest::addColumn<bool>("withGlyph");
    QTest::addColumn<Probes>("probes");
    const auto Normal = TrackbarLook::Normal;
    // Focus, focus rectangle and glyph are all switched on here, so the row shows that the Normal
    // look ignores each of them and leaves even the background undrawn.
    QTest::newRow("normal paints nothing")
        << Normal << true << true << true << are(Sentinel, {{0, 0}, {0, 2}, {5, 12}, {20, 10}, {59, 29}});
    // (0,0) and (2,0) would be dots of a focus rectangle; here they keep the plain background
    // colour.
    QTest::newRow("special, focused: no focus rectangle")
        << Special << true << true << false
        << are(Background, {{0, 0}, {2, 0}, {59, 29}}) + are(Border, {{20, 10}, {0, 2}}) +
               are(Sentinel, {{60, 0}, {0, 30}});
    // The focus rectangle spans the whole 60 x 30 client area, so (0,0), (2,0) and (59,29) have
    // even sums and are dots, while (1,0) and (59,28) are not. The dot at (0,2) inverts the
    // thumb's light edge, which shows that it is drawn after the thumb.
    QTest::newRow("flat, focused") << Flat << true << true << false
                                   << invertedAre(Background, {{0, 0}, {2, 0}, {59, 29}}) +
                                          are(Background, {{1, 0}, {59, 28}}) + invertedAre(Light, {{0, 2}}) +
                                          are(Light, {{0, 3}}) + are(Shadow, {{20, 10}}) +
                                          are(Sentinel, {{60, 0}, {0, 30}});
    // Either condition alone is not enough: this row turns the option off and the next one takes
    // the focus away, and both must leave the dots out.
    QTest::newRow("flat, focused, focus rectangle off")
        << Flat << true << false << false << are(Background, {{0, 0}, {2, 0}}) + are(Light, {{0, 2}});
    QTest::newRow("flat, not focused") << Flat << false << true << false
                                       << are(Background, {{0, 0}, {2, 0}}) + are(Light, {{0, 2}});
    // The glyph's white half shows the thumb colour over the focus dots.
    QTest::newRow("flat, focused, glyph over the focus rectangle")
        << Flat << true << true << true
        << invertedAre(Background, {{0, 0}, {2, 0}}) + are(Thumb, {{0, 2}, {0, 4}}) + are(Ink, {{10, 2}});
}

void TestSliderPainting::slider()
{
    QFETCH(TrackbarLook, style);
    QFETCH(bool, focused);
    QFETCH(bool, drawFocusRect);
    QFETCH(bool, withGlyph);
    QFETCH(Probes, probes);
    // Two pixels, stretched over a thumb 11 wide: x 0 to 4 is the white half and x 5 to 10 the ink
    // half. The first half lies on the left edge, where the focus dots run.
    const TBitmap glyph = glyphOf({"wi"});
    SliderPaintState state = look(style, Horizontal, Both, {0, 2, 11, 22}, {8, 10, 52, 14});
    state.ClientWidth = 60;
    state.ClientHeight = 30;
    state.focused = focused;
    state.DrawFocusRect = drawFocusRect;
    // The state holds only a pointer, so the bitmap has to outlive the PaintSlider call; null
    // stands for no glyph.
    state.Glyph = withGlyph ? &glyph : nullptr;
    QCOMPARE(mismatches(paint([&](GdiCanvas& c) { PaintSlider(c, state); }), probes), QString());
}

void TestSliderPainting::glyph_data()
{
    QTest::addColumn<TrackbarLook>("style");
    QTest::addColumn<QStringList>("glyph");
    QTest::addColumn<Probes>("probes");
    // Each glyph pixel becomes a 5 x 10 block of the 10 x 20 thumb.
    const QStringList quarters{"wi", "iw"};
    // The probes sit in corners of the four blocks, where a block of the wrong size shows first,
    // and just outside the thumb. The outside probes keep clear of rows 10 to 13, where the
    // channel runs.
    const Probes stretched = are(Thumb, {{10, 2}, {14, 11}, {15, 12}, {19, 21}}) +
                             are(Ink, {{15, 2}, {19, 11}, {10, 12}, {14, 21}}) +
                             are(Background, {{20, 2}, {10, 1}, {9, 21}, {19, 22}});
    // Both looks share one set of probes, because the glyph covers the entire thumb rectangle and
    // hides the edges in which the looks differ.
    QTest::newRow("special") << Special << quarters << stretched;
    QTest::newRow("flat") << Flat << quarters << stretched;
    // The pointer is set but the bitmap has no size. The thumb must then look as it does without a
    // glyph, with its outline at (10,2) and its filling at (12,4).
    QTest::newRow("empty glyph") << Special << QStringList{} << are(Border, {{10, 2}}) + are(Thumb, {{12, 4}});
}

void TestSliderPainting::glyph()
{
    QFETCH(TrackbarLook, style);
    QFETCH(QStringList, glyph);
    QFETCH(Probes, probes);
    const TBitmap bitmap = glyph.isEmpty() ? TBitmap() : glyphOf(glyph);
    SliderPaintState state = look(style, Horizontal, Both, {10, 2, 20, 22}, {8, 10, 142, 14});
    state.ClientWidth = 150;
    state.ClientHeight = 30;
    state.Glyph = &bitmap;
    QCOMPARE(mismatches(paint([&](GdiCanvas& c) { PaintSlider(c, state); }), probes), QString());
}

// Supplies main() and runs all the tests above. The .moc file is included afterwards because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSliderPainting)
#include "tst_slider_painting.moc"
