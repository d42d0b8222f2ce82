// Windows laid out on a fixed grid hold their texts in whatever family the
// form font resolves to: a label, check box or option button whose text
// needs more room than its place gives (a taller or wider family than the
// grid was drawn for) is grown by what its font needs, around the side its
// text is aligned to, so that the text stays where the grid puts it and
// keeps its size.
#pragma once

class QWidget;

namespace orva {

// Grows `w` (a QLabel, QCheckBox or QRadioButton; other widgets are left
// alone) to the size its text needs in its font, where its geometry is
// smaller. A label keeps the edge or centre its alignment names; a check box
// or option button keeps its left edge and its vertical centre.
void GiveTextRoom(QWidget* w);

}  // namespace orva
