// MainWindow: the main menu between battles. The level header at the top; start, shop,
// settings and level-choice buttons. Start begins the battle; the shop and the level choice
// replace the menu; the settings open over it.
#pragma once

#include <memory>

#include "engine/ui/selectable.h"
#include "game/levels/level_item_view.h"
#include "game/ui/base_window.h"

class MainWindow : public BaseWindowWrapper<MainWindow> {
public:
    void InitCtrl() override;
    void OnOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnBtnStartClick();
    void OnBtnStoreClick();
    void OnBtnSettingClick();
    void OnBtnChooseClick();

    engine::Ref<engine::Button> btnStart;          ///< "Root/btnStart"
    engine::Ref<engine::Button> btnStore;          ///< "Root/btnStore"
    engine::Ref<engine::Button> btnSetting;        ///< "Root/btnSetting"
    engine::Ref<engine::Button> btnChoose;         ///< "Root/btnChoose"
    std::unique_ptr<LevelItemView> levelItemView;  ///< on "Root/StageRoot"
};
