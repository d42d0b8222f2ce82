// The result tables "Liquid.csv" (the liquid at each step), "Solids.csv" (the
// solids together and each solid phase) and "Bulk.csv" (the whole system).
//
// Common layout: a scalar field is its text followed by CsvSeparator; a group
// (oxides, trace elements, isotope ratios, assimilation masses, one phase's
// columns) is written member by member, each preceded by the separator, so
// every group starts with an empty field; in "Liquid.csv" and "Bulk.csv" a
// lone separator follows the oxide, trace-element and isotope groups.
// "Solids.csv" has one group per phase 1..37 that is not excluded, present
// or not, and no lone separators.
//
// Each table's scalar columns are one list (LiquidColumns, SolidsColumns,
// BulkColumns) of {title, field in the initial row, field in a step's row},
// from which the header, the initial row and the step rows are written.
#pragma once

#include "output/ResultFiles.h"
#include "output/StepRecord.h"

namespace orva {

// The first call of a run: the header line and initial row of "Liquid.csv",
// the two header lines and the line "0" of "Solids.csv", the header line and
// initial row of "Bulk.csv".
void WriteTableHeaders(ResultFiles& files, const StepRecord& s);

// A recorded step: one row in each table, in that order.
void WriteTableRows(ResultFiles& files, const StepRecord& s);

}  // namespace orva
