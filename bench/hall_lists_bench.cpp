// The busiest hall frame: eleven figures on stage and the challenges form holding 100 (or 1,000) player rows,
// every row checking its press line, updated and drawn offscreen at 1280 x 720. Goal: under 2 ms a frame.
// The leaderboard with its 100 rows, standing and scrolled a row a frame: median under 2 ms, 99th
// percentile under 4 ms. Building a list of 100, 1,000 and 10,000 rows as the hall does: the rows' hanging
// linear in them, the measuring and the next frame printed apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "accounts/avatar.h"
#include "accounts/avatar_templates.h"
#include "bench/frame_split.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/classifica.h"
#include "hall/filter_button_challenge_avatar.h"
#include "hall/filter_button_classifica_avatar.h"
#include "hall/hall_lists.h"
#include "hall/sfide_scroll_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

void BuildHall(int figures, int rows) {
    auto* cam = GameObject::Create("Camera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    const Template figure = KOTRIL_AvatarTemplates::StageFigure();
    for (int i = 0; i < figures; ++i) {
        auto* place = GameObject::Create("Place" + std::to_string(i));
        place->transform.SetLocalPosition({static_cast<float>(i) * 1.5f - 7.5f, -2.5f, 0});
        GameObject* g = Instantiate(figure, place);
        auto data = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        data->_id = 100 + i;
        data->_name = "Player" + std::to_string(i);
        data->_exp = 10 + i;
        data->SetRandom();
        if (auto* avatar = g->GetComponent<KOTRIL_Avatar>()) {
            avatar->SetData(data);
            avatar->SetLocation(place, true);
        }
    }
    if (rows < 0) return;
    const Template rowTemplate = HallLists::RowPlayer();
    auto* form = Instantiate(HallLists::ChallengeForm())->GetComponent<KOTRIL_SfideScrollList>();
    for (int i = 0; i < rows; ++i) {
        GameObject* row = Instantiate(rowTemplate, form->_content.Get());
        KOTRIL_ServerProtocol::AVATAR a;
        a._id = 200 + i;
        a._name = "Rival" + std::to_string(i);
        a._challenge_win = 100 - i;
        row->GetComponent<KOTRIL_FilterButtonChallengeAvatar>()->Data(a);
        form->AddElement(row);
    }
    form->UpdateContent();
}

// Arguments: figures, rows (-1: no challenges form either), and whether the frame is drawn.
void BM_BusiestHallFrame(benchmark::State& state) {
    Engine::Reset();
    const bool draw = state.range(2) != 0;
    if (draw && !PlatformRuntime::OpenDisplay(true, 1280, 720)) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    BuildHall(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 3; ++i) Engine::Frame(1.0f / 60);  // wakes the scene, starts the form, fills caches
    TimeFrames(state, 1.0f / 60);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Engine::Reset();
    if (draw) PlatformRuntime::CloseDisplay();
}
// The first is the frame the goal is about; the others show where its time goes.
BENCHMARK(BM_BusiestHallFrame)
    ->Args({11, 100, 1})
    ->Args({11, 1000, 1})
    ->Args({11, 100, 0})
    ->Args({11, 0, 1})
    ->Args({0, 100, 1})
    ->Args({0, -1, 1})
    ->Unit(benchmark::kMillisecond);

// The leaderboard form over eleven figures, with its 100 rows numbered from 1.
KOTRIL_Classifica* BuildLeaderboard(int rows) {
    BuildHall(11, -1);
    auto* form = Instantiate(HallLists::LeaderboardForm())->GetComponent<KOTRIL_Classifica>();
    const Template rowTemplate = HallLists::RowClassifica();
    for (int i = 0; i < rows; ++i) {
        GameObject* row = Instantiate(rowTemplate, form->_content.Get());
        KOTRIL_ServerProtocol::AVATAR a;
        a._id = 300 + i;
        a._name = "Leader" + std::to_string(i);
        a._exp = 5000 - i;
        auto* entry = row->GetComponent<KOTRIL_FilterButtonClassificaAvatar>();
        entry->Data(a);
        entry->SetPosition(i + 1);
        form->AddElement(row);
    }
    form->UpdateContent();
    form->HideAttendere();
    return form;
}

// Argument: 0 standing, 1 scrolled a row a frame down and back.
void BM_Leaderboard100(benchmark::State& state) {
    Engine::Reset();
    if (!PlatformRuntime::OpenDisplay(true, 1280, 720)) return state.SkipWithError("no offscreen surface");
    KOTRIL_Classifica* form = BuildLeaderboard(100);
    for (int i = 0; i < 3; ++i) Engine::Frame(1.0f / 60);
    UIScrollableArea* area = form->_scrollArea.Get();
    int step = 0, direction = 1;
    TimeFrames(state, 1.0f / 60, [&] {
        if (state.range(0) == 0 || !area) return;
        step += direction;
        if (step >= 90 || step <= 0) direction = -direction;
        area->Value(static_cast<float>(step) / 90.0f);
    });
    state.SetLabel(state.range(0) ? "scrolled" : "standing");
    Engine::Reset();
    PlatformRuntime::CloseDisplay();
}
BENCHMARK(BM_Leaderboard100)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond);

// Building a list of n rows as the hall fills one (each row made under the content and hung under the last),
// its length measured, and the frame after it, undrawn, each part printed apart: the hanging is the tree's
// bookkeeping of each row.
void BM_BuildList(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    double hang = 0, measure = 0, frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        auto* form = Instantiate(HallLists::ChallengeForm())->GetComponent<KOTRIL_SfideScrollList>();
        Engine::Frame(1.0f / 60);
        const Template rowTemplate = HallLists::RowPlayer();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < rows; ++i) form->AddElement(Instantiate(rowTemplate, form->_content.Get()));
        const auto t1 = std::chrono::steady_clock::now();
        form->UpdateContent();
        const auto t2 = std::chrono::steady_clock::now();
        Engine::Frame(1.0f / 60);
        const auto t3 = std::chrono::steady_clock::now();
        hang += std::chrono::duration<double, std::milli>(t1 - t0).count();
        measure += std::chrono::duration<double, std::milli>(t2 - t1).count();
        frame += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["hang_ms"] = hang / n;
    state.counters["measure_ms"] = measure / n;
    state.counters["frame_ms"] = frame / n;
    Engine::Reset();
    state.SetComplexityN(rows);
}
BENCHMARK(BM_BuildList)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
