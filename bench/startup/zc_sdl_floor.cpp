// zc_sdl_floor: the least an SDL2 program on our stack can do - one 272 x 149 window painted
// through the window surface (no renderer, framebuffer acceleration off), then an event loop that
// sleeps until something arrives. Start-up and idle figures of the demo are compared with it.
#include <SDL.h>

namespace {

void Paint(SDL_Window* window)
{
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xF0, 0xF0, 0xF0));
  SDL_UpdateWindowSurface(window);
}

} // namespace

int main(int, char**)
{
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("SDL_Init: %s", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("SDL floor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 272, 149, 0);
  if (!window) {
    SDL_Log("SDL_CreateWindow: %s", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  Paint(window);
  SDL_Event ev;
  while (SDL_WaitEvent(&ev)) {
    if (ev.type == SDL_QUIT) break;
    if (ev.type == SDL_WINDOWEVENT && (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                       ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      Paint(window);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
