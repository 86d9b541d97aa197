#include "qt_source_list.h"

#include <QFile>
#include <QListWidget>
#include <stdexcept>
#include <string>

namespace {

void showPath(QListWidgetItem& item, const std::string& path)
{
    const QByteArray bytes = QByteArray::fromStdString(path);
    item.setData(Qt::UserRole, bytes);
    item.setText(QFile::decodeName(bytes));
}

// Entry `index` of `list`; an index that names none is the caller's fault.
QListWidgetItem& entry(const QListWidget& list, int index)
{
    QListWidgetItem* item = list.item(index);
    if (!item)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return *item;
}

}  // namespace

int QtSourceList::Count() const
{
    return list_.count();
}

int QtSourceList::ItemIndex() const
{
    // The selected entry, not the current one: the list view makes an entry
    // current when it takes the focus without selecting it.
    const QList<QListWidgetItem*> selected = list_.selectedItems();
    return selected.isEmpty() ? -1 : list_.row(selected.first());
}

void QtSourceList::SetItemIndex(int index)
{
    if (index < 0 || index >= list_.count()) {
        list_.clearSelection();
        list_.setCurrentRow(-1);
        return;
    }
    list_.setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

std::string QtSourceList::Item(int index) const
{
    return entry(list_, index).data(Qt::UserRole).toByteArray().toStdString();
}

void QtSourceList::SetItem(int index, const std::string& path)
{
    showPath(entry(list_, index), path);
}

void QtSourceList::AddStrings(const std::vector<std::string>& paths)
{
    // One redraw for the whole batch, however many files were picked.
    list_.setUpdatesEnabled(false);
    for (const std::string& path : paths) {
        auto* item = new QListWidgetItem;
        showPath(*item, path);
        list_.addItem(item);
    }
    list_.setUpdatesEnabled(true);
}

void QtSourceList::Delete(int index)
{
    if (index < 0 || index >= list_.count())
        return;
    // The list view would select the entry that moves into the gap.
    const bool selected = ItemIndex() == index;
    delete list_.takeItem(index);
    if (selected)
        SetItemIndex(-1);
}

void QtSourceList::Clear()
{
    list_.clear();
}
