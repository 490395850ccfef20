// Collects the load failures reported while it lives.
#include "app/LoadReport.h"

namespace ev::app {

namespace {
thread_local LoadReport* current = nullptr;
} // namespace

LoadReport::LoadReport() : previous(current) {
    current = this;
}

LoadReport::~LoadReport() {
    current = previous;
}

void LoadReport::add(const std::string& failure) {
    if (current != nullptr) {
        current->list.push_back(failure);
    }
}

} // namespace ev::app
