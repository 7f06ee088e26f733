#include "foundation/windows/listboxwidget.h"

#include "foundation/windows/qtstring.h"

#include <QFontMetrics>
#include <QMouseEvent>

namespace zanvik {
namespace {

// A list holds at most this many entries, as a system list box's 32-bit item count with
// its memory would; more is refused.
constexpr int maximumListItems = 1 << 20;

// Where an item keeps the bytes of its Text.
constexpr int textBytesRole = Qt::UserRole;

// Whether the list may act on a mouse event: the left button's presses and releases, and moves
// with no button or the left one held (not a drag with another button).
bool leftButtonEvent(const QMouseEvent& event) {
    if (event.type() == QEvent::MouseMove) {
        return event.buttons() == Qt::NoButton || (event.buttons() & Qt::LeftButton) != 0;
    }
    return event.button() == Qt::LeftButton;
}

} // namespace

ListBoxWidget::ListBoxWidget(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this,
            &ListBoxWidget::selectionMayHaveChanged);
}

std::int32_t ListBoxWidget::addItem(const Text& text) {
    if (count() >= maximumListItems) {
        return -1;
    }
    programChanging_ = true;
    auto* item = new QListWidgetItem(qstringFromText(text)); // owned by the list from below on
    const std::string_view bytes = text.bytes();
    item->setData(textBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    item->setSizeHint(QSize(-1, QFontMetrics(font()).height() + 1));
    QListWidget::addItem(item);
    programChanging_ = false;
    lastSelection_ = selection();
    return count() - 1;
}

Text ListBoxWidget::itemText(std::int32_t index) const {
    const QListWidgetItem* entry = index >= 0 && index < count() ? item(index) : nullptr;
    if (entry == nullptr) {
        return {};
    }
    const QByteArray bytes = entry->data(textBytesRole).toByteArray();
    return Text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void ListBoxWidget::clearItems() {
    programChanging_ = true;
    clear();
    programChanging_ = false;
    lastSelection_ = -1;
}

std::int32_t ListBoxWidget::selection() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

QItemSelectionModel::SelectionFlags ListBoxWidget::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    // Only a step onto an item selects, and selecting one always drops the other: no command
    // that would deselect (Ctrl+click, Ctrl+Space) or select nothing (below the last item).
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
    const auto command = QListWidget::selectionCommand(index, event);
    if (!(command & QItemSelectionModel::Select)) {
        return QItemSelectionModel::NoUpdate;
    }
    return QItemSelectionModel::ClearAndSelect;
}

// The other buttons neither select nor move the current item.
void ListBoxWidget::mousePressEvent(QMouseEvent* event) {
    if (leftButtonEvent(*event)) {
        QListWidget::mousePressEvent(event);
    } else {
        event->accept();
    }
}

void ListBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (leftButtonEvent(*event)) {
        QListWidget::mouseReleaseEvent(event);
    } else {
        event->accept();
    }
}

void ListBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (leftButtonEvent(*event)) {
        QListWidget::mouseDoubleClickEvent(event);
    } else {
        event->accept();
    }
}

void ListBoxWidget::mouseMoveEvent(QMouseEvent* event) {
    if (leftButtonEvent(*event)) {
        QListWidget::mouseMoveEvent(event);
    } else {
        event->accept();
    }
}

void ListBoxWidget::selectionMayHaveChanged() {
    const std::int32_t now = selection();
    if (programChanging_ || now == lastSelection_) {
        lastSelection_ = now;
        return;
    }
    lastSelection_ = now;
    if (userChangedSelection) {
        userChangedSelection();
    }
}

} // namespace zanvik
