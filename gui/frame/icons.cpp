#include "gui/frame/icons.h"

#include <QPainter>

namespace kelmora::gui {
namespace {

constexpr int kGrid = 24;
constexpr QRgb kSteel = 0x74849A, kBlue = 0x2F86E0, kRed = 0xE5483C, kGreen = 0x2BA84F, kAmber = 0xE89B1C,
               kViolet = 0xA366E0, kWhite = 0xFFFFFF;

void Stroke(QPainter& p, QRgb colour, double width, const QPolygonF& points) {
    p.setPen(QPen(QColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(points);
}

void Shape(QPainter& p, QRgb colour, const QPolygonF& points) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(colour));
    p.drawPolygon(points);
}

void Box(QPainter& p, QRgb colour, const QRectF& box, double radius = 1.5) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(colour));
    p.drawRoundedRect(box, radius, radius);
}

// What an operation acts on, along the bottom.
void Chip(QPainter& p) {
    Box(p, kSteel, {2, 15, 20, 6});
    for (const double x : {4, 8, 14, 18}) Box(p, kSteel, {x, 20, 2, 4}, 0);
}
void Range(QPainter& p) {
    Stroke(p, kSteel, 2, {{5, 15}, {2, 15}, {2, 23}, {5, 23}});
    Stroke(p, kSteel, 2, {{19, 15}, {22, 15}, {22, 23}, {19, 23}});
    Box(p, kSteel, {6, 17, 12, 4}, 0);
}
void AllTabs(QPainter& p) {
    for (const double x : {1, 9, 17}) {
        for (const double y : {15, 20}) Box(p, kSteel, {x, y, 6, 4}, 1);
    }
}

// What it does, above.
void Read(QPainter& p) {
    Shape(p, kBlue, {{12, 0}, {20, 8}, {15, 8}, {15, 14}, {9, 14}, {9, 8}, {4, 8}});
}
void Program(QPainter& p) {
    Shape(p, kRed, {{12, 14}, {20, 6}, {15, 6}, {15, 0}, {9, 0}, {9, 6}, {4, 6}});
}
void Verify(QPainter& p) {
    Stroke(p, kGreen, 3.4, {{5, 7}, {10, 11.5}, {19, 2}});
}
void Erase(QPainter& p) {
    Stroke(p, kAmber, 3.4, {{7, 2}, {17, 12}});
    Stroke(p, kAmber, 3.4, {{17, 2}, {7, 12}});
}
void BlankCheck(QPainter& p) {
    Stroke(p, kViolet, 2.4, {{14, 9}, {19, 13}});
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 6.5), 4.6, 4.6);
}
void Run(QPainter& p) {
    Shape(p, kGreen, {{7, 0}, {19, 7}, {7, 14}});
}

void Disk(QPainter& p) {
    Shape(p, kBlue, {{2, 2}, {18, 2}, {22, 6}, {22, 22}, {2, 22}});
    Box(p, kWhite, {7, 3, 9, 6}, 0);
    Box(p, kWhite, {6, 13, 12, 8}, 0);
}
void Folder(QPainter& p) {
    Shape(p, 0xB9770E, {{1, 3}, {9, 3}, {11, 6}, {20, 6}, {20, 21}, {1, 21}});
    Shape(p, 0xF5B942, {{5, 10}, {24, 10}, {20, 21}, {1, 21}});
}
void Sheets(QPainter& p) {
    Box(p, kSteel, {2, 1, 13, 16});
    Box(p, kBlue, {8, 6, 14, 17});
    for (const double y : {10, 14, 18}) Box(p, kWhite, {11, y, 8, 1.5}, 0);
}
void Cells(QPainter& p) {
    for (const double x : {2, 9, 16}) {
        for (const double y : {2, 9, 16}) Box(p, x + 3 * y < 40 ? kViolet : kSteel, {x, y, 6, 6}, 1);
    }
}
void Sliders(QPainter& p) {
    for (const QPointF knob : {QPointF(8, 5), QPointF(17, 12), QPointF(10, 19)}) {
        Stroke(p, kSteel, 2, {{2, knob.y()}, {22, knob.y()}});
        Box(p, kBlue, {knob.x() - 3, knob.y() - 3, 6, 6}, 3);
    }
}
void Emblem(QPainter& p) {
    for (const double at : {6, 11, 16}) {
        Box(p, kSteel, {at, 0, 2, kGrid}, 0.6);
        Box(p, kSteel, {0, at, kGrid, 2}, 0.6);
    }
    Box(p, kBlue, {3, 3, 18, 18}, 2.5);
    Stroke(p, kWhite, 2.2, {{9, 7}, {9, 17}});
    Stroke(p, kWhite, 2.2, {{15.5, 7}, {10.5, 12}, {15.5, 17}});
}

using Figure = void (*)(QPainter&);
struct Picture {
    CommandId id;
    Figure figure;
    Figure base = nullptr;
};

using enum CommandId;
constexpr Picture kPictures[] = {
    {AreaFileSave, Disk},           {AreaFileOpen, Folder},
    {RamExec, Run, Chip},           {EditCopy, Sheets},
    {EditFillArea, Cells},          {Configure, Sliders},
    {ReadCurrent, Read, Chip},      {ProgramCurrent, Program, Chip},
    {VerifyCurrent, Verify, Chip},  {BlankCheckCurrent, BlankCheck, Chip},
    {EraseCurrent, Erase, Chip},    {ReadRange, Read, Range},
    {ProgramRange, Program, Range}, {VerifyRange, Verify, Range},
    {ReadAll, Read, AllTabs},       {ProgramAll, Program, AllTabs},
    {VerifyAll, Verify, AllTabs},   {EraseAll, Erase, AllTabs},
};

QIcon Render(Figure figure, Figure base, std::initializer_list<int> scales) {
    QIcon icon;
    for (const int scale : scales) {
        QPixmap pixmap(kGrid * scale, kGrid * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        if (base) base(painter);
        figure(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon CommandIcon(CommandId id) {
    for (const Picture& picture : kPictures) {
        if (picture.id == id) return Render(picture.figure, picture.base, {1, 2, 3});
    }
    return {};
}

QIcon ProgramIcon() {
    return Render(Emblem, nullptr, {1, 2, 4, 8});
}

}  // namespace kelmora::gui
