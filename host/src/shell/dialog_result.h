#pragma once

#include <QDialog>
#include <QObject>

namespace vantelo::host {

/**
 * Relays a dialog's first result only. QDialog::done() can run twice before a queued wait resumes
 * (Escape, then Return), and a second queued finished() would reach a wait that is already over.
 */
class DialogResult : public QObject {
    Q_OBJECT
public:
    explicit DialogResult(QDialog* dialog)
        : QObject(dialog)
    {
        connect(dialog, &QDialog::finished, this, &DialogResult::ready, Qt::SingleShotConnection);
    }

signals:
    void ready(int result);
};

} // namespace vantelo::host
