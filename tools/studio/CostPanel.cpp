// Pass times, frame-time plot, draw calls and triangles.
#include "CostPanel.h"

#include <imgui.h>

#include <algorithm>

namespace ev::studio {

namespace {
// Frame figures arrive through addFrame, which writes them into a ring of frame times, and draw
// unrolls that ring into a plot below the bar of pass times. The pass times are not kept here:
// draw takes them from the timer it is handed. A pass is coloured by its position in the timer's
// list, so a bar segment and its legend entry match because both loops use the same index; a ninth
// pass repeats the first colour.
ImU32 passColour(size_t index) {
    static const ImU32 colours[] = {IM_COL32(230, 90, 90, 255),   IM_COL32(230, 160, 60, 255),
                                    IM_COL32(220, 220, 80, 255),  IM_COL32(120, 210, 90, 255),
                                    IM_COL32(70, 200, 200, 255),  IM_COL32(80, 140, 230, 255),
                                    IM_COL32(150, 100, 230, 255), IM_COL32(220, 100, 200, 255)};
    return colours[index % (sizeof colours / sizeof colours[0])];
}
} // namespace

void CostPanel::addFrame(double milliseconds, std::uint64_t drawCalls, std::uint64_t triangles) {
    frameTimes[static_cast<size_t>(next)] = static_cast<float>(milliseconds);
    // After slot 239 comes slot 0, so once the ring is full this is also the oldest slot.
    next = (next + 1) % kHistory;
    recorded = std::min(recorded + 1, kHistory);
    calls = drawCalls;
    triangleCount = triangles;
}

void CostPanel::draw(const PassTimer& timer) {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 400), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Cost")) {
        ImGui::TextWrapped("timing: %s", timer.method().c_str());
        drawPassBar(timer.lastFrame());
        // kHistory is added first so that the index cannot be negative: with next at 0 this reads
        // slot 239.
        const float latest = frameTimes[static_cast<size_t>((next + kHistory - 1) % kHistory)];
        const int offset = recorded < kHistory ? 0 : next; // the oldest frame first
        // Slots not yet filled hold 0 and cannot raise the maximum; the floor of 1 ms keeps the
        // scale from collapsing.
        ImGui::PlotLines("frame ms", frameTimes.data(), recorded, offset, nullptr, 0.0f,
                         std::max(1.0f, *std::max_element(frameTimes.begin(), frameTimes.end())),
                         ImVec2(0, 60));
        ImGui::Text("frame %.1f ms, %llu draw calls, %llu triangles", latest,
                    static_cast<unsigned long long>(calls), static_cast<unsigned long long>(triangleCount));
    }
    ImGui::End();
}

void CostPanel::drawPassBar(const PassTimer::Times& times) {
    double total = 0.0;
    for (const auto& pass : times) {
        total += pass.second;
    }
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // Drawing into the draw list does not move the cursor, so this reserves the bar's space.
    ImGui::Dummy(ImVec2(width, 18.0f));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    float x = origin.x;
    // With no time measured the bar is left out, as the shares would divide by zero.
    for (size_t i = 0; i < times.size() && total > 0.0; ++i) {
        const float w = static_cast<float>(times[i].second / total) * width;
        draw->AddRectFilled(ImVec2(x, origin.y), ImVec2(x + w, origin.y + 18.0f), passColour(i));
        x += w;
    }
    for (size_t i = 0; i < times.size(); ++i) {
        ImGui::ColorButton(times[i].first.c_str(), ImGui::ColorConvertU32ToFloat4(passColour(i)),
                           ImGuiColorEditFlags_NoTooltip, ImVec2(10, 10));
        ImGui::SameLine();
        ImGui::Text("%-10s %7.2f ms", times[i].first.c_str(), times[i].second);
    }
    ImGui::Text("passes %.2f ms", total);
}

} // namespace ev::studio
