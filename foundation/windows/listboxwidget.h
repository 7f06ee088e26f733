#pragma once

// A list box: single selection, not sorted, items one font height + 1 pixel high. Each item
// keeps the Text it was given byte for byte; only what it shows is converted. It reports
// selection changes made by the user only; the program's own changes (adding, clearing) are
// not reported.
//
// As a single-selection list of the original platform, once an item is selected the user can
// move the selection but never empty it: a click below the last item, Ctrl+click and Ctrl+Space
// leave it as it is. Only the left button selects; the other buttons change nothing.

#include "foundation/values/text.h"

#include <QListWidget>
#include <cstdint>
#include <functional>

namespace zanvik {

class ListBoxWidget final : public QListWidget {
    Q_OBJECT
public:
    explicit ListBoxWidget(QWidget* parent);

    // Appends the item; gives its index, or -1 when the list is full.
    std::int32_t addItem(const Text& text);
    // The item's Text as it was added; the empty Text for an index out of range.
    Text itemText(std::int32_t index) const;
    void clearItems();
    std::int32_t selection() const;

    std::function<void()> userChangedSelection;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void selectionMayHaveChanged();

    bool programChanging_ = false;
    std::int32_t lastSelection_ = -1;
};

} // namespace zanvik
