#pragma once

#include "engine/CarrierTypes.h"
#include "sweep/PointValidity.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QTimer>
#include <vector>

namespace mireval {

// The result table as a string grid: row 0 is an ordinary row holding the
// titles, row r the r-th listed point. Cells are formatted when shown, from
// the points kept, so a long sweep costs a point per row, not five strings.
class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultGridModel(QObject* parent = nullptr);

    // The rows the views know of: they learn of new rows once per turn of
    // the event loop, not row by row (a long sweep lists thousands a second).
    int rowCount(const QModelIndex& parent = {}) const override;
    // The grid's own row count, current after every ListPoint.
    int RowCount() const { return m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The grid's text of cell (column, row); empty outside the grid.
    QString Cell(int column, int row) const;

    // Titles into row 0, the point into `row`, then the row count from the
    // step and five columns.
    void ListPoint(int row, const TSweepPoint& point, double TStep, PointFlags flags = 0);
    // What makes row `row` untrustworthy (0: nothing, or no point there).
    PointFlags RowFlags(int row) const;
    // Empties every cell; the row and column counts stay.
    void ClearCells();
    void SetDecimalSeparator(char separator) { m_separator = separator; }

private:
    void setCounts(int rows, int columns);
    void announceRows(); // tells the views of the rows added or removed since last time

    int m_rows = 5; // a new grid: 5 rows of 4 columns, all empty
    int m_announcedRows = 5;
    int m_columns = 4;
    QTimer m_announce;
    bool m_titles = false;
    std::vector<TSweepPoint> m_points; // m_points[r - 1] is row r
    std::vector<bool> m_listed;
    std::vector<PointFlags> m_flags;
    char m_separator = '.';
};

// The view: no fixed rows or columns, the given default column width.
class TStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent);
    ResultGridModel& Model() { return m_model; }
    int RowCount() const { return m_model.RowCount(); }
    int ColCount() const { return m_model.columnCount(); }
    QString Cells(int column, int row) const { return m_model.Cell(column, row); }
    int ColWidth(int column) const { return columnWidth(column); }

    void ListPoint(int row, const TSweepPoint& point, double TStep, PointFlags flags = 0);
    PointFlags RowFlags(int row) const { return m_model.RowFlags(row); }
    void ClearCells() { m_model.ClearCells(); }

private:
    ResultGridModel m_model;
};

} // namespace mireval
