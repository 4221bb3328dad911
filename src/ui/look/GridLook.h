#pragma once

class QTableView;

// The look of the read-only list grids (event log, content analysis tables): whole rows
// selected one at a time, long texts elided, and equal one-line rows, so that grids of
// thousands of rows never measure their texts while scrolling.
void SetUpListGrid(QTableView& view);
