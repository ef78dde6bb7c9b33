#include "ui/ResultGrid.h"

#include "sweep/ResultTable.h"

#include <QHeaderView>

namespace mireval {

namespace {

// A pale amber behind rows whose values the model cannot vouch for.
const QColor kFlaggedRowTint(255, 232, 170);

} // namespace

ResultGridModel::ResultGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    m_announce.setSingleShot(true);
    m_announce.setInterval(0);
    connect(&m_announce, &QTimer::timeout, this, &ResultGridModel::announceRows);
}

int ResultGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_announcedRows;
}

int ResultGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QString ResultGridModel::Cell(int column, int row) const
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return {};
    if (row == 0)
        return m_titles && column < kResultColumnCount
            ? QString::fromUtf8(kResultTitles[static_cast<std::size_t>(column)].data(),
                static_cast<qsizetype>(kResultTitles[static_cast<std::size_t>(column)].size()))
            : QString();
    const auto index = static_cast<std::size_t>(row - 1);
    if (index >= m_points.size() || !m_listed[index] || column >= kResultColumnCount)
        return {};
    const auto texts = ResultRowTexts(m_points[index], m_separator);
    return QString::fromStdString(texts[static_cast<std::size_t>(column)]);
}

PointFlags ResultGridModel::RowFlags(int row) const
{
    const auto index = static_cast<std::size_t>(row - 1);
    if (row < 1 || row >= m_rows || index >= m_flags.size() || !m_listed[index])
        return 0;
    return m_flags[index];
}

QVariant ResultGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.column(), index.row());
    case Qt::BackgroundRole:
        if (RowFlags(index.row()) != 0)
            return kFlaggedRowTint;
        return {};
    case Qt::ToolTipRole:
        if (const PointFlags flags = RowFlags(index.row()))
            return QString::fromStdString(FlagsText(flags));
        return {};
    default:
        return {};
    }
}

void ResultGridModel::setCounts(int rows, int columns)
{
    if (columns > m_columns) {
        beginInsertColumns({}, m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    } else if (columns < m_columns) {
        beginRemoveColumns({}, columns, m_columns - 1);
        m_columns = columns;
        endRemoveColumns();
    }
    if (rows != m_rows) {
        m_rows = rows;
        if (!m_announce.isActive())
            m_announce.start();
    }
}

void ResultGridModel::announceRows()
{
    if (m_rows > m_announcedRows) {
        beginInsertRows({}, m_announcedRows, m_rows - 1);
        m_announcedRows = m_rows;
        endInsertRows();
    } else if (m_rows < m_announcedRows) {
        beginRemoveRows({}, m_rows, m_announcedRows - 1);
        m_announcedRows = m_rows;
        endRemoveRows();
    }
}

void ResultGridModel::ListPoint(int row, const TSweepPoint& point, double TStep, PointFlags flags)
{
    if (row < 1)
        return;
    const auto index = static_cast<std::size_t>(row - 1);
    if (m_points.size() <= index) {
        m_points.resize(index + 1);
        m_listed.resize(index + 1, false);
        m_flags.resize(index + 1, 0);
    }
    m_points[index] = point;
    m_listed[index] = true;
    m_flags[index] = flags;
    const bool titlesNew = !m_titles;
    m_titles = true;

    setCounts(ResultRowCount(row, TStep), kResultColumnCount);
    if (row < m_announcedRows)
        emit dataChanged(this->index(row, 0), this->index(row, m_columns - 1));
    if (titlesNew)
        emit dataChanged(this->index(0, 0), this->index(0, m_columns - 1));
}

void ResultGridModel::ClearCells()
{
    m_titles = false;
    m_points.clear();
    m_points.shrink_to_fit();
    m_listed.clear();
    m_listed.shrink_to_fit();
    m_flags.clear();
    m_flags.shrink_to_fit();
    emit dataChanged(index(0, 0), index(m_announcedRows - 1, m_columns - 1));
}

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent)
{
    setModel(&m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(100);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
}

void TStringGrid::ListPoint(int row, const TSweepPoint& point, double TStep, PointFlags flags)
{
    m_model.ListPoint(row, point, TStep, flags);
    setColumnWidth(0, kTemperatureColumnWidth);
}

} // namespace mireval
