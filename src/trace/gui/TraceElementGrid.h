// The grid of the 40 trace elements that the trace dialogs share: four
// columns of ten boxes (tbInput1..40), each beside its element's label
// (lblTrace1..40, the box's buddy).
#pragma once

#include "common/Constants.h"

class QGridLayout;
class QLabel;
class QWidget;

namespace orva {

class EntryBoxFamily;

// Builds the grid in `frame`; the boxes join `family` under their numbers,
// the labels go to labels[1..40], still without their texts.
QGridLayout* NewTraceElementGrid(QWidget* frame, EntryBoxFamily* family, QLabel* (&labels)[NTraceElements + 1]);

// The labels' texts: the elements' symbols from TraceSymbol.
void CaptionTraceLabels(QLabel* const (&labels)[NTraceElements + 1]);

}  // namespace orva
