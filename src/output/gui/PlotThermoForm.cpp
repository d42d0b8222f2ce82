/*
 * Builds a fixed-size window in which one picture covers the whole area and a second, for the
 * curve, lies on top of it above the controls. Form_Load sets both pictures' scales and the first
 * selections. Pressing Plot gathers the selections and range texts into a ThermoPlotChoice and
 * hands it, with both pictures, to PlotThermoData. The layout depends on order: the surface's text
 * height places the curve's picture, so it is measured before Form_Load changes the scale.
 */
#include "output/gui/PlotThermoForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <utility>

#include "common/Format.h"
#include "common/RunOptions.h"
#include "output/DatabasePlot.h"
#include "common/gui/WindowKeys.h"
#include "output/gui/PlotPicture.h"

namespace orva {

namespace {

// The window is 640 x 460 pixels: its drawing scale (0..200 across,
// 200..0 down) puts the printed values left of the picture and the abscissa
// labels just under it; the controls fill the band below y = 60.
constexpr int WindowWidth = 640, WindowHeight = 460;
constexpr int PictureTop = 26, PictureHeight = 294;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A stored value as the text of its box.
std::string valueText(double v) {
    // A leading blank from NumberText is dropped, so the text reads as if typed into the box.
    std::string s = NumberText(v);
    return s[0] == ' ' ? s.substr(1) : s;
}

// Temperatures are stored in K but the boxes hold °C: 1473.15 goes out as 1200. The order T start,
// T stop, P start, P stop must match the indices in cmdPlot_Click.
std::array<std::string, 4> storedInputs() {
    return {valueText(TStart - 273.15), valueText(TStop - 273.15), valueText(PStart), valueText(PStop)};
}

}  // namespace

// Calling an empty std::function throws, so storedInputs takes its place here and cmdPlot_Click
// can call inputTexts_ without a test.
PlotThermo::PlotThermo(InputTexts inputTexts, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      inputTexts_(inputTexts ? std::move(inputTexts) : InputTexts(storedInputs)) {
    setObjectName("PlotThermo");
    setWindowTitle(QStringLiteral("Thermodynamic Data"));
    // Closing deletes the object, so it must be created with new, and a plain pointer to it is not
    // valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(WindowWidth, WindowHeight);

    // Made first, so that it lies below its sibling widgets, which Qt stacks in order of creation.
    surface_ = new PlotPicture(QSize(WindowWidth, WindowHeight), palette().color(QPalette::Window), this);
    surface_->setObjectName("PlotThermoSurface");
    surface_->setForeColour(palette().color(QPalette::WindowText));
    // The curve's picture: 520 x 294 pixels at (80, 26), between the held
    // value printed at the top and the abscissa labels, and clear of both
    // in a font taller than the layout's (the surface's scale is still one
    // unit per pixel here).
    const double pixelsPerUnit = WindowHeight / ThermoWindowUnits;
    const double lineHeight = surface_->TextHeight("0");
    // Rounding up here and down for the bottom keeps whole pixels clear of the text on both sides.
    const int top = std::max(PictureTop, static_cast<int>(std::ceil(
                                             (ThermoWindowUnits - ThermoHeldValueY) * pixelsPerUnit + lineHeight)));
    // The lower edge is at most 26 + 294 = 320. A taller font moves only the top, so the picture
    // gets shorter instead of sliding over the labels.
    const int bottom = std::min(PictureTop + PictureHeight,
                                static_cast<int>(std::floor((ThermoWindowUnits - ThermoAbscissaY) * pixelsPerUnit)));
    picturePlot_ = new PlotPicture(QSize(520, bottom - top), palette().color(QPalette::Base), this);
    picturePlot_->setObjectName("picturePlot");
    picturePlot_->move(80, top);

    // Radio buttons exclude one another only within the same parent, so each pair needs its own
    // frame to be an independent choice.
    auto* typeFrame = new QGroupBox(QStringLiteral("Select Component type"), this);
    typeFrame->setGeometry(10, 345, 170, 72);
    optionSolid_ = new QRadioButton(QStringLiteral("&Solid"), typeFrame);
    optionSolid_->setObjectName("optionSolid");
    optionSolid_->setGeometry(12, 20, 140, 22);
    optionLiquid_ = new QRadioButton(QStringLiteral("&Liquid"), typeFrame);
    optionLiquid_->setObjectName("optionLiquid");
    optionLiquid_->setGeometry(12, 44, 140, 22);

    auto* axisFrame = new QGroupBox(QStringLiteral("Plot as function of ..."), this);
    axisFrame->setGeometry(190, 345, 170, 72);
    optionTemperature_ = new QRadioButton(QStringLiteral("&T (\u00B0C)"), axisFrame);
    optionTemperature_->setObjectName("optionTemperature");
    optionTemperature_->setGeometry(12, 20, 140, 22);
    optionPressure_ = new QRadioButton(QStringLiteral("P (&bar)"), axisFrame);
    optionPressure_->setObjectName("optionPressure");
    optionPressure_->setGeometry(12, 44, 140, 22);

    comboComponent_ = new QComboBox(this);
    comboComponent_->setObjectName("comboComponent");
    comboComponent_->setGeometry(375, 352, 150, 26);
    comboVariable_ = new QComboBox(this);
    comboVariable_->setObjectName("comboVariable");
    comboVariable_->setGeometry(375, 388, 150, 26);
    cmdPlot_ = new QPushButton(QStringLiteral("&Plot"), this);
    cmdPlot_->setObjectName("cmdPlot");
    cmdPlot_->setGeometry(540, 352, 88, 62);

    // clicked comes from the user and not from setChecked, which is why Form_Load fills the
    // component list itself.
    connect(optionLiquid_, &QRadioButton::clicked, this, [this] { fillComponents(true); });
    connect(optionSolid_, &QRadioButton::clicked, this, [this] { fillComponents(false); });
    connect(cmdPlot_, &QPushButton::clicked, this, [this] { cmdPlot_Click(); });

    // Form_Load uses both pictures, the option buttons and the lists, so it must follow their
    // creation.
    Form_Load();
    CloseOnEscape(this);
}

void PlotThermo::Form_Load() {
    SetThermoPlotScales(*surface_, *picturePlot_);
    optionSolid_->setChecked(true);
    optionTemperature_->setChecked(true);
    fillComponents(false);
    comboVariable_->clear();
    for (const std::string& name : ThermoPropertyNames) comboVariable_->addItem(qs(name));
    comboVariable_->setCurrentIndex(0);
}

// Entries keep the order of ThermoComponentNames, since the list position is what cmdPlot_Click
// passes on as the component. Switching type drops the earlier selection and starts at the first
// name.
void PlotThermo::fillComponents(bool liquid) {
    comboComponent_->clear();
    for (const std::string& name : ThermoComponentNames(liquid)) comboComponent_->addItem(qs(name));
    comboComponent_->setCurrentIndex(0);
}

void PlotThermo::cmdPlot_Click() {
    // Qt stacks override cursors, so this call needs exactly one matching restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ThermoPlotChoice choice;
    choice.liquid = optionLiquid_->isChecked();
    choice.component = comboComponent_->currentIndex();
    choice.property = comboVariable_->currentIndex();
    choice.againstT = optionTemperature_->isChecked();
    // Fetched at each press, so the plot follows the source's current texts; they are passed on
    // unparsed.
    const auto texts = inputTexts_();
    choice.tStart = texts[0];
    choice.tStop = texts[1];
    choice.pStart = texts[2];
    choice.pStop = texts[3];
    PlotThermoData(choice, *surface_, *picturePlot_);
    QApplication::restoreOverrideCursor();
}

}  // namespace orva
