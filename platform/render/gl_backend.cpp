// The OpenGL 3.3 core backend in an SDL2 window.
//
// Handedness: the engine's view space is left-handed (x right, y up, z forward) and its
// projection keeps that orientation, which is also OpenGL's clip and window space. So geometry
// needs no mirroring; what changes is the front face: our triangles wind clockwise seen from the
// front, hence glFrontFace(GL_CW). This file is the only place that knows.

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/input/sdl_feed.h"
#include "platform/render/render_service.h"

namespace platform::render {

namespace {

// The attribute locations must match those in SetupVertexLayout. Normals go through the inverse
// transpose of the model matrix, which keeps them perpendicular to the surface under non-uniform
// scale. uUvST holds the UV scale in xy and the offset in zw.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uUvST;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
  vNormal = transpose(inverse(mat3(uModel))) * aNormal;
  vUv = aUv * uUvST.xy + uUvST.zw;
  vColor = aColor;
}
)";

// With uCoverage set, the sampled colour is replaced by white with the red channel as alpha,
// because atlases are uploaded with a single channel. uLightDir is the direction the light
// travels, so it is negated for the diffuse term. Lighting changes rgb only and leaves alpha
// alone.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uCoverage;
uniform int uLit;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uCoverage == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  vec4 c = t * vColor * uColor;
  if (uLit == 1) {
    float d = max(dot(normalize(vNormal), -uLightDir), 0.0);
    c.rgb *= uAmbient + uLightColor * d;
  }
  fragColor = c;
}
)";

/// Lets GPU objects owned by textures and meshes outlive the context harmlessly.
struct ContextLife {
  // The backend and its GlTexture and GlMesh objects share one instance. Shutdown clears the flag,
  // after which their destructors make no GL calls. The pointer itself also tells which backend an
  // object belongs to.
  bool alive = true;
};

struct GlTexture {
  std::shared_ptr<ContextLife> life;
  GLuint id = 0;
  // The source revision last uploaded; a difference from the source's current one triggers a new
  // upload.
  std::uint64_t revision = 0;
  ~GlTexture() {
    if (life->alive && id != 0) glDeleteTextures(1, &id);
  }
};

struct GlMesh {
  std::shared_ptr<ContextLife> life;
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::uint64_t revision = 0;
  ~GlMesh() {
    // Once the context is gone its objects went with it, and a GL call here would have no context
    // to act on.
    if (!life->alive) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }
};

// Records the layout of RenderVertex in the vertex array bound at the time, reading from the bound
// GL_ARRAY_BUFFER. Both must therefore be bound before the call.
void SetupVertexLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(RenderVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, uv)));
  glEnableVertexAttribArray(3);
  // The colour bytes are normalised, so 255 reaches the shader as 1.0 and 51 as 0.2.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, color)));
}

// Returns a shader the caller must delete. On failure the log is fetched first, since deleting the
// shader would lose it, and then thrown as the error text.
GLuint Compile(GLenum type, const char* source) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return s;
}

/// The window, its GL context and the drawing.
class WindowBackend final : public RenderBackend {
 public:
  // A constructor that throws never gets its destructor run, so each failure after SDL has started
  // calls Shutdown itself before throwing.
  explicit WindowBackend(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw std::runtime_error(std::string("SDL cannot start video: ") + SDL_GetError());
    sdlStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as fingers, not as a fake mouse
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (window_ == nullptr) {
      // The message is copied before Shutdown, because the SDL calls made there could replace it.
      const std::string why = SDL_GetError();
      Shutdown();
      throw std::runtime_error("cannot open a window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
      const std::string why = SDL_GetError();
      Shutdown();
      throw std::runtime_error("cannot make an OpenGL 3.3 core context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The version is encoded as major * 10 + minor, so 3.3 is 33 and 4.6 is 46; the division and
    // remainder below take it apart again. The query needs a current context.
    if (epoxy_gl_version() < 33) {
      const int v = epoxy_gl_version();
      Shutdown();
      throw std::runtime_error("OpenGL 3.3 needed, the driver offers " + std::to_string(v / 10) + "." + std::to_string(v % 10));
    }
    // A refused swap interval is not fatal, and it is reported only if vsync was asked for.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
      core::Log::Warning(std::string("vsync unavailable: ") + SDL_GetError());
    core::Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    engine::Screen::SetFullScreen(options.fullScreen);
    try {
      CreateResources();
    } catch (...) {
      Shutdown();
      throw;
    }
    UpdateScreenSize();
  }

  ~WindowBackend() override { Shutdown(); }

  bool hasWindow() const override { return true; }

  void PumpEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) Handle(e);
  }

  // Draws the passes in the order given, then the UI over them, into the back buffer; nothing is
  // shown until Present. The commands of each pass are drawn as they stand, so sorting must
  // already be done.
  void Render(std::vector<CameraPass>& passes, const UiDrawList& ui, RenderStats& stats) override {
    UpdateScreenSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // glClear obeys both the scissor box and the depth mask, so the scissor is turned off and
    // depth writes on before the whole window is cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The world and the UI share this one program. Its uniforms keep their values between draws,
    // so each stage sets what it relies on.
    glUseProgram(program_);
    glUniform1i(Uniform("uTex"), 0);
    for (CameraPass& pass : passes) DrawPass(pass, stats);
    DrawUi(ui, stats);
    glBindVertexArray(0);
  }

  // Reads the back buffer, so it belongs after Render and before Present: a swap leaves the back
  // buffer's contents undefined. The size is the one last stored by UpdateScreenSize.
  std::optional<Image> ReadPixels() override {
    Image image;
    image.width = width_;
    image.height = height_;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    image.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)  // GL's first row is the bottom one; images start at the top
      std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                  raw.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row);
    return image;
  }

  void Present() override { SDL_GL_SwapWindow(window_); }

 private:
  // Can run more than once, as each handle is checked and then cleared. The order matters: the
  // flag drops first so that surviving textures and meshes stop calling GL, then GL objects go
  // while the context exists, then the context, the window and SDL's subsystems.
  void Shutdown() {
    life_->alive = false;
    if (context_ != nullptr) {
      if (program_ != 0) glDeleteProgram(program_);
      if (dynVao_ != 0) glDeleteVertexArrays(1, &dynVao_);
      if (dynVbo_ != 0) glDeleteBuffers(1, &dynVbo_);
      if (dynIbo_ != 0) glDeleteBuffers(1, &dynIbo_);
      SDL_GL_DeleteContext(context_);
      context_ = nullptr;
    }
    if (window_ != nullptr) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (sdlStarted_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      sdlStarted_ = false;
    }
  }

  // Needs a current context. If it throws, the constructor calls Shutdown, which deletes the
  // program if one was made.
  void CreateResources() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // A shader attached to a program is only marked for deletion and lives until the program lets
    // go of it, so this can come before the link result is checked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == 0) {
      char log[2048] = {};
      glGetProgramInfoLog(program_, sizeof log, nullptr, log);
      throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynIbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    // The index buffer binding is stored in the vertex array, so binding dynVao_ later brings it
    // back. The GL_ARRAY_BUFFER binding is not, which is why uploads bind dynVbo_ again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
    SetupVertexLayout();
    glBindVertexArray(0);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Less-or-equal lets a later draw at exactly the same depth pass the test.
    glDepthFunc(GL_LEQUAL);
  }

  // Looks a location up once per name and caches it, including -1 for a name the program does not
  // use, which glUniform calls ignore. The cache holds because the program is linked once. The
  // map's transparent comparator lets find take the name without building a string.
  GLint Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = glGetUniformLocation(program_, name);
    uniforms_.emplace(name, loc);
    return loc;
  }

  void UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // An empty drawable area keeps the last usable size, so width_ and height_ do not fall back to
    // zero.
    if (w <= 0 || h <= 0) return;
    if (w != width_ || h != height_) {
      width_ = w;
      height_ = h;
      engine::Screen::SetSize(w, h);
    }
  }

  // Quit and window events are dealt with here and go no further. An F11 press is also swallowed,
  // and its key repeats are ignored so that holding the key toggles once.
  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        engine::Application::Quit();
        return;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine::Application::Quit();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateScreenSize();
        return;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11) {
          if (e.key.repeat == 0) ToggleFullScreen();
          return;
        }
        break;
      default:
        break;
    }
    // Touch, mouse, keys and text go to the input module, which works in drawable pixels.
    int ww = 0, wh = 0;
    // The window size is in SDL's window units, which on a high-DPI display can differ from the
    // drawable pixels in width_ and height_.
    SDL_GetWindowSize(window_, &ww, &wh);
    input::FeedSdlEvent(e, ww, wh);
  }

  void ToggleFullScreen() {
    // The desktop full-screen value includes the plain full-screen bit, so the test is true in
    // either mode.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    engine::Screen::SetFullScreen(!full);
    UpdateScreenSize();
  }

  // The GL texture kept in a texture's or atlas's backend slot, made anew for a new context.
  template <class Slot>
  GlTexture* SlotTexture(Slot& slot) {
    auto* gl = static_cast<GlTexture*>(slot.get());
    // A GL name means nothing in another context, so an object with a different life is replaced.
    // The old object still holds its own life, so that address cannot be reused by a new backend
    // and match by chance.
    if (gl == nullptr || gl->life != life_) {
      auto made = std::make_shared<GlTexture>();
      made->life = life_;
      glGenTextures(1, &made->id);
      gl = made.get();
      // The slot now owns the object, which keeps the returned raw pointer valid until the slot is
      // replaced or its owner dies.
      slot = made;
    }
    return gl;
  }

  // Returns the texture's GL name, uploading first if its revision has moved on. The upload leaves
  // it bound, but an unchanged texture is not bound here, so callers bind the result themselves.
  // Filter and wrap modes are applied only along with an upload.
  GLuint TextureFor(const Texture& t) {
    GlTexture* gl = SlotTexture(t.backendData());
    if (gl->revision != t.revision()) {
      glBindTexture(GL_TEXTURE_2D, gl->id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      // With no pixels, a null pointer makes GL allocate the storage at this size and leave its
      // contents undefined.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   t.pixels().empty() ? nullptr : t.pixels().data());
      const GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
      const GLint wrap = t.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      // Only level 0 is uploaded, while GL's default minifying filter expects mipmaps. Without
      // this setting the texture would be incomplete and not sample properly.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      gl->revision = t.revision();
    }
    return gl->id;
  }

  GLuint AtlasFor(const text::GlyphAtlas& a) {
    GlTexture* gl = SlotTexture(a.backendData());
    if (gl->revision != a.revision()) {
      glBindTexture(GL_TEXTURE_2D, gl->id);
      // Rows have one byte per pixel and no padding. With an alignment of 4, an atlas 5 pixels
      // wide would be read in steps of 8 bytes and come out skewed. The setting is global, so
      // TextureFor sets its own value too.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width(), a.height(), 0, GL_RED, GL_UNSIGNED_BYTE, a.pixels().data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      gl->revision = a.revision();
    }
    return gl->id;
  }

  // Works like SlotTexture followed by an upload, but for a vertex array with two buffers. It may
  // leave another vertex array bound, so the caller must bind the one it wants afterwards.
  GlMesh& MeshFor(const Mesh& m) {
    auto& slot = m.backendData();
    auto* gl = static_cast<GlMesh*>(slot.get());
    if (gl == nullptr || gl->life != life_) {
      auto made = std::make_shared<GlMesh>();
      made->life = life_;
      glGenVertexArrays(1, &made->vao);
      glGenBuffers(1, &made->vbo);
      glGenBuffers(1, &made->ibo);
      glBindVertexArray(made->vao);
      glBindBuffer(GL_ARRAY_BUFFER, made->vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made->ibo);
      SetupVertexLayout();
      gl = made.get();
      slot = made;
    }
    if (gl->revision != m.revision()) {
      // The mesh keeps its attributes in separate arrays, which are woven here into the layout
      // shared with per-frame geometry. An array shorter than the positions is filled up with an
      // upward normal, a zero UV or opaque white.
      std::vector<RenderVertex> v(m.vertices.size());
      for (std::size_t i = 0; i < v.size(); ++i) {
        v[i].position = m.vertices[i];
        v[i].normal = i < m.normals.size() ? m.normals[i] : math::Vector3::up();
        v[i].uv = i < m.uv.size() ? m.uv[i] : math::Vector2();
        v[i].color = i < m.colors.size() ? m.colors[i] : math::Color32(255, 255, 255, 255);
      }
      // Binding the vertex array also selects the mesh's own index buffer for the second upload;
      // without it the indices would go into whichever array was bound last.
      glBindVertexArray(gl->vao);
      glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(RenderVertex)), v.data(), GL_STATIC_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * sizeof(std::uint32_t)),
                   m.triangles.data(), GL_STATIC_DRAW);
      gl->revision = m.revision();
    }
    return *gl;
  }

  // Sets blending and depth writes together, so the depth mask is off after any transparent draw.
  // Code that clears depth later must turn it on first.
  void SetBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);  // transparent things do not hide what is drawn after them
    // Additive adds the source scaled by its alpha. Alpha mode uses a separate factor of one for
    // the alpha channel, so an opaque target stays opaque: alpha 0.5 over 1 gives 0.5 + 0.5 = 1,
    // where the colour factors would give 0.25 + 0.5 = 0.75.
    if (mode == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  void DrawPass(const CameraPass& pass, RenderStats& stats) {
    const GLint x = static_cast<GLint>(pass.pixelRect.x), y = static_cast<GLint>(pass.pixelRect.y);
    const auto w = static_cast<GLsizei>(pass.pixelRect.width), h = static_cast<GLsizei>(pass.pixelRect.height);
    glViewport(x, y, w, h);
    // The viewport does not limit glClear but the scissor box does, so a camera covering part of
    // the window clears only its own rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    GLbitfield clear = 0;
    if (pass.clearColor) {
      glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
      clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    // The previous pass or draw may have left depth writes off, and a depth clear would then do
    // nothing.
    glDepthMask(GL_TRUE);
    if (clear != 0) glClear(clear);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);

    // Points are multiplied on the right, so the view applies first. GL_FALSE uploads the matrix
    // untransposed, in the column-major order GL expects.
    const math::Matrix4x4 viewProj = pass.projection * pass.view;
    glUniformMatrix4fv(Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniform3f(Uniform("uLightDir"), pass.lightDirection.x, pass.lightDirection.y, pass.lightDirection.z);
    glUniform3f(Uniform("uLightColor"), pass.lightColor.r, pass.lightColor.g, pass.lightColor.b);
    glUniform3f(Uniform("uAmbient"), pass.ambient.r, pass.ambient.g, pass.ambient.b);

    // The pass's per-frame geometry is uploaded once, and its commands then pick their ranges by
    // firstIndex. The vertex array is bound first so that the indices land in its index buffer.
    if (!pass.vertices.empty()) {
      glBindVertexArray(dynVao_);
      glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.vertices.size() * sizeof(RenderVertex)),
                   pass.vertices.data(), GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.indices.size() * sizeof(std::uint32_t)),
                   pass.indices.data(), GL_STREAM_DRAW);
    }
    for (const DrawCommand& c : pass.commands) {
      SetBlend(c.blend);
      if (c.cull) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      glActiveTexture(GL_TEXTURE0);
      // An atlas takes precedence over a texture, and a command with neither samples the white
      // texture, leaving just vertex and material colour.
      if (c.atlas != nullptr) glBindTexture(GL_TEXTURE_2D, AtlasFor(*c.atlas));
      else glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture ? *c.texture : *Texture::White()));
      glUniform1i(Uniform("uCoverage"), c.atlas != nullptr ? 1 : 0);
      glUniform1i(Uniform("uLit"), c.shader == ShaderKind::Lit ? 1 : 0);
      glUniform4f(Uniform("uColor"), c.color.r, c.color.g, c.color.b, c.color.a);
      glUniform4f(Uniform("uUvST"), c.uvScale.x, c.uvScale.y, c.uvOffset.x, c.uvOffset.y);
      glUniformMatrix4fv(Uniform("uModel"), 1, GL_FALSE, c.model.m);
      if (c.mesh != nullptr) {
        // The vertex array is bound after MeshFor returns, since building or uploading the mesh
        // changes the binding.
        glBindVertexArray(MeshFor(*c.mesh).vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT, nullptr);
      } else {
        glBindVertexArray(dynVao_);
        // With an index buffer bound, the pointer argument is a byte offset: a firstIndex of 6
        // becomes 6 * 4 = 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
      }
      ++stats.drawCalls;
      stats.triangles += c.triangles;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // A run of UI indices drawn in one call. Text batches have an atlas and a null texture, while
  // quad batches have a texture and a null atlas; clip counts only when clipped is set.
  struct UiBatch {
    std::uint32_t first, count;
    const Texture* texture;
    const text::GlyphAtlas* atlas;
    bool clipped;
    math::Rect clip;
  };

  // Works in two steps: first all items are turned into vertices, indices and batches in memory,
  // then everything is uploaded once and drawn batch by batch. Returning early leaves the GL state
  // as the passes left it.
  void DrawUi(const UiDrawList& ui, RenderStats& stats) {
    if (ui.empty()) return;
    std::vector<RenderVertex> verts;
    std::vector<std::uint32_t> idx;
    std::vector<UiBatch> batches;
    // Appends four corners given in order around the quad and splits it along the diagonal from
    // corner 0 to corner 2. With 4 vertices already present, the indices are 4, 5, 6, 4, 6, 7.
    auto quad = [&](const std::array<math::Vector2, 4>& p, const std::array<math::Vector2, 4>& uv, math::Color32 c) {
      const auto base = static_cast<std::uint32_t>(verts.size());
      for (int i = 0; i < 4; ++i) verts.push_back({math::Vector3(p[static_cast<std::size_t>(i)], 0), {0, 0, -1}, uv[static_cast<std::size_t>(i)], c});
      for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + k);
    };
    // Continues the last batch if its state matches, or opens a new one. Earlier batches are not
    // searched, because joining one would draw the item beneath those in between. It must run
    // before the item's quads are added, as a new batch starts at the current end of idx.
    auto batchFor = [&](const Texture* tex, const text::GlyphAtlas* atlas, bool clipped, const math::Rect& clip) {
      if (!batches.empty()) {
        UiBatch& b = batches.back();
        if (b.texture == tex && b.atlas == atlas && b.clipped == clipped && (!clipped || b.clip == clip)) return;
      }
      batches.push_back({static_cast<std::uint32_t>(idx.size()), 0, tex, atlas, clipped, clip});
    };
    for (const UiDrawItem& item : ui.Sorted()) {
      if (item.kind == UiDrawItem::Kind::Quad) {
        const UiQuad& q = ui.quads()[item.index];
        math::Color c = q.color;
        const Texture* tex = q.texture.get();
        // The material tints the quad's own colour, but its texture is used only when the quad has
        // none.
        if (q.material) {
          c = c * q.material->color;
          c.a *= q.material->fade();
          if (tex == nullptr) tex = q.material->mainTexture.get();
        }
        if (tex == nullptr) tex = Texture::White().get();
        batchFor(tex, nullptr, q.clipped, q.clip);
        const math::Rect& r = q.uv;
        // Plain UVs run lower left, upper left, upper right, lower right, so the quad's corners
        // must follow the same order for the picture to sit upright.
        quad(q.corners,
             q.hasCornerUvs ? q.cornerUvs
                            : std::array<math::Vector2, 4>{math::Vector2(r.xMin(), r.yMin()), math::Vector2(r.xMin(), r.yMax()),
                                                           math::Vector2(r.xMax(), r.yMax()), math::Vector2(r.xMax(), r.yMin())},
             math::Color32(c));
      } else {
        const UiTextRun& t = ui.texts()[item.index];
        // Skipping before batchFor means an empty run neither opens a batch nor breaks up the one
        // before it.
        if (t.layout.glyphs.empty() || !t.layout.font) continue;
        const text::GlyphAtlas& atlas = t.layout.font->atlas();
        batchFor(nullptr, &atlas, t.clipped, t.clip);
        // Glyph rectangles are in atlas pixels and are divided by its size to give UVs: pixel 64
        // in an atlas 256 wide becomes 0.25.
        const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
        auto glyph = [&](const text::GlyphQuad& g, math::Vector2 offset, math::Color c) {
          const float x0 = t.origin.x + g.rect.xMin() * t.scale + offset.x, x1 = t.origin.x + g.rect.xMax() * t.scale + offset.x;
          const float y0 = t.origin.y + g.rect.yMin() * t.scale + offset.y, y1 = t.origin.y + g.rect.yMax() * t.scale + offset.y;
          const float u0 = g.atlasRect.xMin() / aw, u1 = g.atlasRect.xMax() / aw;
          const float v0 = g.atlasRect.yMin() / ah, v1 = g.atlasRect.yMax() / ah;
          quad({math::Vector2(x0, y0), math::Vector2(x0, y1), math::Vector2(x1, y1), math::Vector2(x1, y0)},
               {math::Vector2(u0, v0), math::Vector2(u0, v1), math::Vector2(u1, v1), math::Vector2(u1, v0)}, math::Color32(c));
        };
        // The outline is the glyph drawn eight times, shifted around its place. The diagonals use
        // 0.7071, about 1 / sqrt(2), so they reach as far as the straight ones: a width of 2
        // shifts x and y by about 1.41. All outlines come before the first fill, so no outline
        // covers a neighbouring letter.
        if (t.outlineWidth > 0) {
          static constexpr float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                                                {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
          for (const text::GlyphQuad& g : t.layout.glyphs) {
            math::Color oc = t.outlineColor;
            // The outline fades along with its letter and the whole run, but keeps its own rgb.
            oc.a *= g.color.a * t.color.a;
            for (const auto& d : kDirs) glyph(g, {d[0] * t.outlineWidth, d[1] * t.outlineWidth}, oc);
          }
        }
        for (const text::GlyphQuad& g : t.layout.glyphs) glyph(g, {0, 0}, g.color * t.color);
      }
      // The count is recomputed after each item, so it grows as items join the batch: with first
      // at 6 and 18 indices so far, it is 12.
      batches.back().count = static_cast<std::uint32_t>(idx.size()) - batches.back().first;
    }
    if (idx.empty()) return;

    // A pass may have left the viewport on part of the window, while UI coordinates span all of
    // it.
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Alpha);
    // Maps window pixels to clip space with the origin at the bottom left and y up, as glScissor
    // also counts. The quads lie at z = 0, inside the range from -1 to 1.
    const math::Matrix4x4 ortho =
        math::Matrix4x4::Ortho(0, static_cast<float>(width_), 0, static_cast<float>(height_), -1, 1);
    glUniformMatrix4fv(Uniform("uViewProj"), 1, GL_FALSE, ortho.m);
    glUniformMatrix4fv(Uniform("uModel"), 1, GL_FALSE, math::Matrix4x4::identity().m);
    glUniform1i(Uniform("uLit"), 0);
    // UI colours and UVs are already final in the vertices, so these uniforms are neutral;
    // otherwise values from the last world draw would tint and shift the UI.
    glUniform4f(Uniform("uColor"), 1, 1, 1, 1);
    glUniform4f(Uniform("uUvST"), 1, 1, 0, 0);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(RenderVertex)), verts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STREAM_DRAW);
    for (const UiBatch& b : batches) {
      if (b.count == 0) continue;
      if (b.clipped) {
        glEnable(GL_SCISSOR_TEST);
        // GL rejects a negative scissor size as an error and would keep the previous box, so an
        // inverted clip is clamped to zero and draws nothing.
        glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y), static_cast<GLsizei>(std::max(0.0f, b.clip.width)),
                  static_cast<GLsizei>(std::max(0.0f, b.clip.height)));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glActiveTexture(GL_TEXTURE0);
      // The batch holds raw pointers, so the textures and atlases must stay alive until this loop
      // is done.
      glBindTexture(GL_TEXTURE_2D, b.atlas ? AtlasFor(*b.atlas) : TextureFor(*b.texture));
      glUniform1i(Uniform("uCoverage"), b.atlas ? 1 : 0);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.first) * sizeof(std::uint32_t)));
      ++stats.drawCalls;
      ++stats.uiDrawCalls;
    }
    // Scissor, blending and depth writes go back to their opaque defaults; the depth test is left
    // off and is turned on again by the next DrawPass.
    glDisable(GL_SCISSOR_TEST);
    SetBlend(BlendMode::Opaque);
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdlStarted_ = false;
  // Handed to each GPU object this backend makes, so the flag can outlive the backend itself.
  std::shared_ptr<ContextLife> life_ = std::make_shared<ContextLife>();
  GLuint program_ = 0;
  GLuint dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0;
  std::map<std::string, GLint, std::less<>> uniforms_;
  // Size of the drawable area in pixels, not in window units; zero until the first successful
  // UpdateScreenSize.
  int width_ = 0, height_ = 0;
};

}  // namespace

// Construction errors pass through as exceptions, so a returned backend has a current context and
// its resources ready.
std::unique_ptr<RenderBackend> MakeWindowBackend(const WindowOptions& options) {
  return std::make_unique<WindowBackend>(options);
}

}  // namespace platform::render
