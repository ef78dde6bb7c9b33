#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class QAction;
class QCustomPlot;
class QFileDialog;
class QWidget;

namespace mireval {

class MessageService;

enum class ImageFormat { Png, Pdf, Svg };

// The format a file name asks for by its extension, if any.
std::optional<ImageFormat> ImageFormatOf(const QString& fileName);

// The chart as a file's bytes: PNG at twice its size on screen, PDF and SVG as
// vectors. Empty when it could not be drawn.
QByteArray ChartImageBytes(QCustomPlot& chart, ImageFormat format);

// Saving a chart as an image and copying it, from each chart's context menu.
class ChartExport : public QObject {
    Q_OBJECT
public:
    ChartExport(const std::vector<QCustomPlot*>& charts, MessageService& messages, QWidget* window);

    // Asks for a name and writes the chart there; the old file stays as it was on failure.
    void Save(QCustomPlot& chart);
    // The chart as an image on the clipboard.
    void Copy(QCustomPlot& chart);

    QAction* SaveAction(int chart) const { return m_saveActions[static_cast<std::size_t>(chart)]; }
    QAction* CopyAction(int chart) const { return m_copyActions[static_cast<std::size_t>(chart)]; }

    QFileDialog* SaveImageDialog1;

private:
    MessageService& m_messages;
    QWidget* m_window;
    std::vector<QAction*> m_saveActions, m_copyActions;
    QString m_lastName;
};

} // namespace mireval
