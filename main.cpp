#include "engine/app.h"
#include "engine/runtime.h"

int main(int argc, char** argv) {
  engine::GameHooks hooks;
  hooks.name = "Korvel Zamra";
  hooks.start = [](const engine::AppOptions&) {
    auto& stage = engine::runtime().stage();
    auto bg = engine::newRect(stage, 540, 960, 1080, 1920);
    bg->setFillColor(0.15, 0.1, 0.3);
    auto panel = engine::newRoundedRect(stage, 540, 700, 800, 400, 50);
    panel->setFillColor(0.9, 0.6, 0.2);
    panel->strokeWidth = 8;
    panel->wipe = engine::LinearWipe{0, 1, 0.5, 0.1};
    auto c = engine::newCircle(stage, 300, 1200, 120);
    c->setFillColor(0.2, 0.8, 0.4);
    c->strokeWidth = 6;
    auto t = engine::newText(stage, "Korvel Zamra — ışık, gölge, çiçek", 540, 700, 60, 700);
    t->name = "title";
    auto img = engine::newImage(stage, "images/bg.png", 300, 300);
    img->x = 750; img->y = 1200; img->rotation = 20;
    img->name = "img";
    auto poly = engine::newPolygon(stage, 540, 1600, {{0, 0}, {200, 0}, {100, 60}, {200, 200}, {0, 200}});
    poly->setFillColor(0.8, 0.2, 0.2);
    auto l = engine::newLine(stage, {{100, 1800}, {500, 1700}, {900, 1850}}, 10);
    l->setStrokeColor(1, 1, 1);
  };
  return engine::runApp(argc, argv, hooks);
}
