// UIManagerMenu: the reflected fields and operations, under the game's names. The harness,
// the scene's button bindings and the inspector reach the controller through these.
#include "garage/UIManagerMenu.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/render/material.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "services/settings_panel.h"
#include "services/AdmobAds.h"

using nl::game::UIManagerMenu;
// Publishes the menu controller's state and actions as named entries in three kinds. A computed
// entry gets its value from a lambda that sees the controller as const, a field entry carries a
// pointer to a member, and an op entry carries a pointer to a method. The compiler checks the
// member pointers but not the quoted names, so renaming a member here still builds with its old
// string, and callers go on using that string. Many entries depend on each other: arabadegistir
// chooses the shown car and refreshes its colours, locks and offers, and buybutton then acts on
// that choice.
NL_REFLECT(UIManagerMenu) {
  // This value and the ones down to music are static members, so there is no pointer to member for
  // field to take. The lambda ignores its controller argument, and every instance reports the same
  // value. For hangiaraba that is the car number last passed to arabadegistir, counted from 1.
  computed("hangiaraba", [](const UIManagerMenu&) { return UIManagerMenu::hangiaraba; });
  computed("kullanilanaraba", [](const UIManagerMenu&) { return UIManagerMenu::kullanilanaraba; });
  // Holds 1 in the slot of an owned car and 0 for a locked one. load_ownership sizes it from
  // kacarabavar, and is_owned answers false for numbers outside that size. The lambda returns by
  // value, so a reader gets a copy and cannot unlock a car through it.
  computed("hangiarabalaracik", [](const UIManagerMenu&) { return UIManagerMenu::hangiarabalaracik; });
  // Text form of the ownership list, built by profile::write_ownership. It is a separate copy:
  // changing a slot in the list does not alter this text until the member write_ownership runs,
  // which also stores it in the profile.
  computed("hangiarabalaracikstring", [](const UIManagerMenu&) { return UIManagerMenu::hangiarabalaracikstring; });
  computed("aracfiyatlari", [](const UIManagerMenu&) { return UIManagerMenu::aracfiyatlari; });
  computed("kilitresmiobject", [](const UIManagerMenu&) { return UIManagerMenu::kilitresmiobject; });
  computed("aracfiyatlaritext", [](const UIManagerMenu&) { return UIManagerMenu::aracfiyatlaritext; });
  computed("music", [](const UIManagerMenu&) { return UIManagerMenu::music; });
  // Only red, green and blue are passed on; alpha is dropped. After a car numbered below 14 is
  // granted this reads (0.7, 0.7, 0.7), the factory gloss that grant_shown_car sets.
  computed("reflectivecolor", [](const UIManagerMenu& m) {
    return nl::Vec3(m.reflectivecolor.r, m.reflectivecolor.g, m.reflectivecolor.b);
  });
  // Reads the colour from the material itself rather than from a stored choice, so it shows what
  // paint work really reached the car. With no material the result is (0, 0, 0), which a reader
  // cannot tell from black paint.
  computed("shown_paint", [](const UIManagerMenu& m) {
    nl::Material* mat = m.shown_material();
    const nl::Color c = mat ? mat->get_color("_Color") : nl::Color(0, 0, 0, 0);
    return nl::Vec3(c.r, c.g, c.b);
  });
  // Counterpart of reflectivecolor, taken from the material instead of the controller's own copy.
  // Comparing the two shows whether the gloss was applied; a missing material again gives (0, 0,
  // 0).
  computed("shown_reflection", [](const UIManagerMenu& m) {
    nl::Material* mat = m.shown_material();
    const nl::Color c = mat ? mat->get_color("_ReflectColor") : nl::Color(0, 0, 0, 0);
    return nl::Vec3(c.r, c.g, c.b);
  });
  field("bikeregirismenu", &UIManagerMenu::bikeregirismenu);
  field("hangiileri", &UIManagerMenu::hangiileri);
  field("hanginext", &UIManagerMenu::hanginext);
  field("hangimenu", &UIManagerMenu::hangimenu);
  field("sonmenu", &UIManagerMenu::sonmenu);
  field("shareiconacikmi", &UIManagerMenu::shareiconacikmi);
  // For an owned car, the next and share buttons play their "duzu" states only when this is 2.
  // With another value arabadegistir and grant_shown_car play just the colour button's state. A
  // locked car plays the "tersi" states whatever the value.
  field("multiplayeroyunmu", &UIManagerMenu::multiplayeroyunmu);
  // arabadegistir clears this on car 14 or 15 and does not set it again. While it is true, going
  // from car 1 to 2 leaves the camera alone; after a visit to 14, each change to a car other than
  // 14 or 15 plays "menukameraanimationtersi".
  field("menukameraanimilkdefa", &UIManagerMenu::menukameraanimilkdefa);
  field("faryansinmi", &UIManagerMenu::faryansinmi);
  // Sets the length of the ownership list in load_ownership and marks the last car, where
  // arabadegistir disables sagbuton. A change after loading does not resize the list by itself, so
  // the two can disagree until ownership is loaded again.
  field("kacarabavar", &UIManagerMenu::kacarabavar);
  // buybutton compares this with the price of the shown car and refuses only when it is lower, so
  // a sum equal to the price is enough.
  field("money", &UIManagerMenu::money);
  // buybutton counts one less than this as completed cities, and car n needs 2n - 2 of them. Car 5
  // needs 8, so a value of 9 is enough, while a value of 6 counts as 5 cities and reports 3 more
  // needed.
  field("kacinciharitaacik", &UIManagerMenu::kacinciharitaacik);
  field("menukacincigiris", &UIManagerMenu::menukacincigiris);
  // Shown as progress on the offer for car 14, so 37 reads "37/100".
  field("kacvideoizlendi", &UIManagerMenu::kacvideoizlendi);
  field("muzikacikmi", &UIManagerMenu::muzikacikmi);
  field("sesacikmi", &UIManagerMenu::sesacikmi);
  field("goruntukalitesiiyimi", &UIManagerMenu::goruntukalitesiiyimi);
  // Covers the shown car only: load_shown_car_colours zeroes it and refills it from that car's own
  // profile key. A 1 marks an owned colour, and without a stored key all slots stay 0.
  field("aracrenkleriacikolanlar", &UIManagerMenu::aracrenkleriacikolanlar);
  // Text form of the shown car's colours. When a car has no stored key, a car change resets it to
  // "00000000", but the load at set-up leaves it as it was.
  field("aracrenkleristring", &UIManagerMenu::aracrenkleristring);
  field("googleplaybaglimi", &UIManagerMenu::googleplaybaglimi);
  // Has to be true, together with a ready rewarded ad, for car 2 to offer arabaikivideobutton.
  // Otherwise car 2 shows its price and city count like an ordinary car.
  field("videoreklambikere", &UIManagerMenu::videoreklambikere);
  field("hangivideoizlendi", &UIManagerMenu::hangivideoizlendi);
  // arabavideosuizle sets this before it calls ShowRewardedAd, so the flag is already in place
  // when the ad request starts.
  field("arabavideosumuizlendi", &UIManagerMenu::arabavideosumuizlendi);
  field("kacparalikmulti", &UIManagerMenu::kacparalikmulti);
  field("digeroyuncuzaman", &UIManagerMenu::digeroyuncuzaman);
  field("digeroyuncugeldimi", &UIManagerMenu::digeroyuncugeldimi);
  field("waitingimage", &UIManagerMenu::waitingimage);
  field("waitingtext", &UIManagerMenu::waitingtext);
  field("countdownmultiplayer", &UIManagerMenu::countdownmultiplayer);
  field("countdowncaption", &UIManagerMenu::countdowncaption);
  field("backbuttonmultiplayer", &UIManagerMenu::backbuttonmultiplayer);
  field("paraalbuttonmultiplayer", &UIManagerMenu::paraalbuttonmultiplayer);
  field("multiplayeranim", &UIManagerMenu::multiplayeranim);
  field("multiplayerrakip", &UIManagerMenu::multiplayerrakip);
  field("beklemezamani", &UIManagerMenu::beklemezamani);
  field("beklemede", &UIManagerMenu::beklemede);
  field("multiplayerpanelacik", &UIManagerMenu::multiplayerpanelacik);
  field("digersesler", &UIManagerMenu::digersesler);
  // Prices by car slot. The length matters too: a shown car beyond its end counts as unknown, so
  // buybutton refuses it with the error sound and no price is read.
  field("arabafiyatlari", &UIManagerMenu::arabafiyatlari);
  field("anim", &UIManagerMenu::anim);
  field("anim2", &UIManagerMenu::anim2);
  field("nextanim", &UIManagerMenu::nextanim);
  field("hediyeanim", &UIManagerMenu::hediyeanim);
  field("backbutonanim", &UIManagerMenu::backbutonanim);
  field("solbutonsaga", &UIManagerMenu::solbutonsaga);
  field("sagbutonsola", &UIManagerMenu::sagbutonsola);
  field("coloranim", &UIManagerMenu::coloranim);
  field("sharebuttonanim", &UIManagerMenu::sharebuttonanim);
  field("sharebutton2anim", &UIManagerMenu::sharebutton2anim);
  field("nextbutton2", &UIManagerMenu::nextbutton2);
  field("menukameraanim", &UIManagerMenu::menukameraanim);
  field("renkanim", &UIManagerMenu::renkanim);
  field("reflectiveanim", &UIManagerMenu::reflectiveanim);
  field("manevraanim", &UIManagerMenu::manevraanim);
  field("kornaanim", &UIManagerMenu::kornaanim);
  field("clicksound", &UIManagerMenu::clicksound);
  field("cashsound", &UIManagerMenu::cashsound);
  field("errorsound", &UIManagerMenu::errorsound);
  field("casinosound", &UIManagerMenu::casinosound);
  field("award1sound", &UIManagerMenu::award1sound);
  field("award2sound", &UIManagerMenu::award2sound);
  field("supercarlogo", &UIManagerMenu::supercarlogo);
  field("touchtostart", &UIManagerMenu::touchtostart);
  field("haritaarkaplan", &UIManagerMenu::haritaarkaplan);
  field("menuvideobutton", &UIManagerMenu::menuvideobutton);
  field("menuvideobuttongercek", &UIManagerMenu::menuvideobuttongercek);
  // For an owned car this is interactable only below number 14, since the later cars keep their
  // own paint.
  field("boyabutton", &UIManagerMenu::boyabutton);
  // Disabled on car 1, as sagbuton is on the last car, so the arrows stop at both ends instead of
  // wrapping round.
  field("solbuton", &UIManagerMenu::solbuton);
  field("sagbuton", &UIManagerMenu::sagbuton);
  field("iconplaygamesobject", &UIManagerMenu::iconplaygamesobject);
  field("ratepleaseobject", &UIManagerMenu::ratepleaseobject);
  field("kameratakip", &UIManagerMenu::kameratakip);
  field("kucukwheelfortune", &UIManagerMenu::kucukwheelfortune);
  field("multiplayerdireksiyon", &UIManagerMenu::multiplayerdireksiyon);
  field("musicobject", &UIManagerMenu::musicobject);
  field("moneytext", &UIManagerMenu::moneytext);
  field("gorevkonum", &UIManagerMenu::gorevkonum);
  field("gorevyol", &UIManagerMenu::gorevyol);
  field("gorevsure", &UIManagerMenu::gorevsure);
  field("gpskacincisehir", &UIManagerMenu::gpskacincisehir);
  field("textvideoust", &UIManagerMenu::textvideoust);
  field("aracfiyatlaritextobject", &UIManagerMenu::aracfiyatlaritextobject);
  // The default offer for a locked car. arabadegistir picks one of goldimagebuy,
  // arabaikivideobutton, videoimagebuy and sonarabawheelfortune and hides the other three, so an
  // offer from the previous car does not stay on screen.
  field("goldimagebuy", &UIManagerMenu::goldimagebuy);
  field("arabaikivideobutton", &UIManagerMenu::arabaikivideobutton);
  field("videoimagebuy", &UIManagerMenu::videoimagebuy);
  field("sonarabawheelfortune", &UIManagerMenu::sonarabawheelfortune);
  // Shows the total number of cities the car needs, not how many are left: car 5 reads "8"
  // whatever the player's progress.
  field("kilitgpssayi", &UIManagerMenu::kilitgpssayi);
  field("videoimagetext", &UIManagerMenu::videoimagetext);
  field("sonarabawheeltext", &UIManagerMenu::sonarabawheeltext);
  // Matched by index with aracrenkleriacikolanlar; empty entries are skipped and the shorter list
  // ends the loop. A car change shows or hides each icon, while set-up only hides those of owned
  // colours.
  field("renkkilitleri", &UIManagerMenu::renkkilitleri);
  field("hSlider", &UIManagerMenu::hSlider);
  field("farlar", &UIManagerMenu::farlar);
  field("farizleri", &UIManagerMenu::farizleri);
  field("sehirkilitleri", &UIManagerMenu::sehirkilitleri);
  field("paraalpanel", &UIManagerMenu::paraalpanel);
  field("paraalvideobutton", &UIManagerMenu::paraalvideobutton);
  field("hediyevideobutton", &UIManagerMenu::hediyevideobutton);
  // The wheel of fortune, the daily and gift panels.
  field("sistemsaati", &UIManagerMenu::sistemsaati);
  field("sistemtarihi", &UIManagerMenu::sistemtarihi);
  field("eskisistemsaati", &UIManagerMenu::eskisistemsaati);
  field("eskisistemtarihi", &UIManagerMenu::eskisistemtarihi);
  field("gerisayimsaniye", &UIManagerMenu::gerisayimsaniye);
  field("gerisayim", &UIManagerMenu::gerisayim);
  field("saat", &UIManagerMenu::saat);
  field("dakika", &UIManagerMenu::dakika);
  field("saniye", &UIManagerMenu::saniye);
  field("gerisayimtext", &UIManagerMenu::gerisayimtext);
  field("gerisayimtextcanvas", &UIManagerMenu::gerisayimtextcanvas);
  field("moregametext", &UIManagerMenu::moregametext);
  field("gerisayimbutton", &UIManagerMenu::gerisayimbutton);
  // Shown as progress on the offer for car 18, so 4 reads "4/10".
  field("kacwheelfortune", &UIManagerMenu::kacwheelfortune);
  field("wheelfortune", &UIManagerMenu::wheelfortune);
  field("wheelfortuneici", &UIManagerMenu::wheelfortuneici);
  field("wheelfortunehazirmi", &UIManagerMenu::wheelfortunehazirmi);
  field("wheelfortunehiz", &UIManagerMenu::wheelfortunehiz);
  field("kacinciwheelfortune", &UIManagerMenu::kacinciwheelfortune);
  field("zartextanim", &UIManagerMenu::zartextanim);
  field("gunlukgirisanim", &UIManagerMenu::gunlukgirisanim);
  field("gunlukpanelanim", &UIManagerMenu::gunlukpanelanim);
  field("hediyepanelianim", &UIManagerMenu::hediyepanelianim);
  field("facebookbutton", &UIManagerMenu::facebookbutton);
  field("youtubebutton", &UIManagerMenu::youtubebutton);
  field("prize_text", &UIManagerMenu::prize_text);
  field("prize_anim", &UIManagerMenu::prize_anim);
  field("admobscript", &UIManagerMenu::admobscript);
  field("click_sounds", &UIManagerMenu::click_sounds);
  field("cash_sounds", &UIManagerMenu::cash_sounds);
  field("error_sounds", &UIManagerMenu::error_sounds);
  field("award_sounds", &UIManagerMenu::award_sounds);

  op("moneydatabase", &UIManagerMenu::moneydatabase);
  // grant_shown_car passes the car's price here only when it is told to charge. The reward path,
  // unlock_shown_car, runs the same steps without this call.
  op("moneydatabaseeksilt", &UIManagerMenu::moneydatabaseeksilt);
  op("clickcal", &UIManagerMenu::clickcal);
  op("cashcal", &UIManagerMenu::cashcal);
  op("awardcal", &UIManagerMenu::awardcal);
  // buybutton calls this only when money is short. Its refusals for an unknown car, the video car
  // or missing cities call error_sound_only instead.
  op("errorcal", &UIManagerMenu::errorcal);
  op("garagebutton", &UIManagerMenu::garagebutton);
  op("bolumegirisdeneme", &UIManagerMenu::bolumegirisdeneme);
  op("backbutton", &UIManagerMenu::backbutton);
  op("renkbutton", &UIManagerMenu::renkbutton);
  op("motorbutton", &UIManagerMenu::motorbutton);
  op("farbutton", &UIManagerMenu::farbutton);
  op("korna", &UIManagerMenu::korna);
  // Takes a car number counted from 1 and stores it first, because the colour key and the
  // ownership view are worked out from it. The number is not range checked: one outside the list
  // counts as not owned and gets the locked view.
  op("arabadegistir", &UIManagerMenu::arabadegistir);
  // Takes no car number; it acts on hangiaraba, so arabadegistir has to choose the car first. The
  // checks run in order: already owned, known and for sale, enough cities, enough money. A player
  // short of both cities and money is therefore told about the cities.
  op("buybutton", &UIManagerMenu::buybutton);
  op("arabavideosuizle", &UIManagerMenu::arabavideosuizle);
  op("beyazrenk", &UIManagerMenu::beyazrenk);
  op("siyahrenk", &UIManagerMenu::siyahrenk);
  op("turuncurenk", &UIManagerMenu::turuncurenk);
  op("pemberenk", &UIManagerMenu::pemberenk);
  op("kirmizirenk", &UIManagerMenu::kirmizirenk);
  op("mavirenk", &UIManagerMenu::mavirenk);
  op("turkuazrenk", &UIManagerMenu::turkuazrenk);
  op("yesilrenk", &UIManagerMenu::yesilrenk);
  op("sarirenk", &UIManagerMenu::sarirenk);
  op("reflectiveslider", &UIManagerMenu::reflectiveslider);
  op("far", &UIManagerMenu::far);
  op("citybuttons", &UIManagerMenu::citybuttons);
  op("startbutton", &UIManagerMenu::startbutton);
  op("videoizle", &UIManagerMenu::videoizle);
  op("videoizle3000", &UIManagerMenu::videoizle3000);
  op("ShowRewardedAd", &UIManagerMenu::ShowRewardedAd);
  op("videoizlendiadmobad", &UIManagerMenu::videoizlendiadmobad);
  op("videokapatildi", &UIManagerMenu::videokapatildi);
  op("paraalpanelac", &UIManagerMenu::paraalpanelac);
  op("paraalpanelkapat", &UIManagerMenu::paraalpanelkapat);
  op("paraalvideoizle", &UIManagerMenu::paraalvideoizle);
  op("multiplayerpanelac", &UIManagerMenu::multiplayerpanelac);
  op("multiplayerbutton", &UIManagerMenu::multiplayerbutton);
  op("multiplayerbaslat", &UIManagerMenu::multiplayerbaslat);
  op("multiplayerkontrol", &UIManagerMenu::multiplayerkontrol);
  op("multiplayerbitir", &UIManagerMenu::multiplayerbitir);
  op("multiplayerprogressiptal", &UIManagerMenu::multiplayerprogressiptal);
  op("multiplayercarpi", &UIManagerMenu::multiplayercarpi);
  op("multiplayerpanelitersi", &UIManagerMenu::multiplayerpanelitersi);
  op("sayim", &UIManagerMenu::sayim);
  op("zarbutton", &UIManagerMenu::zarbutton);
  op("gunlukgiristakemoney", &UIManagerMenu::gunlukgiristakemoney);
  op("gunlukgiris", &UIManagerMenu::gunlukgiris);
  op("gunlukgiristersi", &UIManagerMenu::gunlukgiristersi);
  op("hediyebutton", &UIManagerMenu::hediyebutton);
  op("hediyebuttontersi", &UIManagerMenu::hediyebuttontersi);
  op("facebooklike", &UIManagerMenu::facebooklike);
  // This operation is spelt youtobebutton, while the field above is youtubebutton. They are
  // separate entries, so a binding has to use the exact spelling of the one it wants.
  op("youtobebutton", &UIManagerMenu::youtobebutton);
  op("refresh", &UIManagerMenu::refresh);

  // Settings and language (services/settings).
  field("mSlider", &UIManagerMenu::mSlider);
  field("sSlider", &UIManagerMenu::sSlider);
  field("touchimage", &UIManagerMenu::touchimage);
  field("accimage", &UIManagerMenu::accimage);
  field("dilcodes", &UIManagerMenu::dilcodes);
  field("dilflags", &UIManagerMenu::dilflags);
  field("dilbutton", &UIManagerMenu::dilbutton);
  field("kacincidil", &UIManagerMenu::kacincidil);
  field("localizetextler", &UIManagerMenu::localizetextler);
  field("panel2setting", &UIManagerMenu::panel2setting);
  field("musicswitch", &UIManagerMenu::musicswitch);
  field("soundswitch", &UIManagerMenu::soundswitch);
  field("dilname", &UIManagerMenu::dilname);
  field("settingspanel", &UIManagerMenu::settingspanel);
  op("settingbuton", &UIManagerMenu::settingbuton);
  op("settingbutontersi", &UIManagerMenu::settingbutontersi);
  op("musicslider", &UIManagerMenu::musicslider);
  op("soundslider", &UIManagerMenu::soundslider);
  op("musicopen", &UIManagerMenu::musicopen);
  op("musicclose", &UIManagerMenu::musicclose);
  op("soundopen", &UIManagerMenu::soundopen);
  op("soundclose", &UIManagerMenu::soundclose);
  op("graphicfast", &UIManagerMenu::graphicfast);
  op("graphicgood", &UIManagerMenu::graphicgood);
  op("acclerationbutton", &UIManagerMenu::acclerationbutton);
  op("touchbutton", &UIManagerMenu::touchbutton);
  op("dilsaga", &UIManagerMenu::dilsaga);
  op("dilsola", &UIManagerMenu::dilsola);
  op("dilorta", &UIManagerMenu::dilorta);
  op("dilayarla", &UIManagerMenu::dilayarla);
}
