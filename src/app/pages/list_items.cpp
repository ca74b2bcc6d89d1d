// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/list_items.h"

namespace quillet {

// Refills the list with repainting held off; the two vectors run in parallel, so `shown` needs at
// least as many entries as `bytes`.
void FillList(QListWidget* list, const std::vector<std::string>& bytes,
              const std::vector<QString>& shown) {
    list->setUpdatesEnabled(false);
    list->clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto* item = new QListWidgetItem(shown[i]);
        item->setData(kBytesRole, Bytes(bytes[i]));
        list->addItem(item);
    }
    list->setUpdatesEnabled(true);
}

}  // namespace quillet
