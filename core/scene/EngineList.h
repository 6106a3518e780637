// The links of the engine's global record lists (textures, materials): newest first, each
// record carrying next and previous pointers of its own.
#pragma once

template <typename Record> void LinkAtHead(Record*& head, Record* record) {
    record->previous = nullptr;
    record->next = head;
    if (head) {
        head->previous = record;
    }
    head = record;
}

template <typename Record> void Unlink(Record*& head, Record* record) {
    if (record->previous) {
        record->previous->next = record->next;
    } else if (head == record) {
        head = record->next;
    }
    if (record->next) {
        record->next->previous = record->previous;
    }
    record->next = record->previous = nullptr;
}
