// The tool window "Thermodynamic Data" (PlotThermo): plots one
// standard-state property of an end-member or a liquid component against T
// or P over the main window's range. Modeless; it draws only when its Plot
// button is pressed, and closing it discards its selections.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace orva {

class PlotPicture;

class PlotThermo : public QWidget {
public:
    // The main window's T start, T stop (°C), P start and P stop (bar) box
    // texts, read when Plot is pressed.
    using InputTexts = std::function<std::array<std::string, 4>()>;

    // Without a source, the texts are the stored run inputs.
    explicit PlotThermo(InputTexts inputTexts = {}, QWidget* parent = nullptr);

    // The Plot button.
    void cmdPlot_Click();

private:
    void Form_Load();
    void fillComponents(bool liquid);

    InputTexts inputTexts_;
    PlotPicture* surface_ = nullptr;      // the window's own drawing area
    PlotPicture* picturePlot_ = nullptr;  // the curve
    QComboBox* comboComponent_ = nullptr;
    QComboBox* comboVariable_ = nullptr;
    QPushButton* cmdPlot_ = nullptr;
    QRadioButton* optionSolid_ = nullptr;
    QRadioButton* optionLiquid_ = nullptr;
    QRadioButton* optionTemperature_ = nullptr;
    QRadioButton* optionPressure_ = nullptr;
};

}  // namespace orva
